/*
 * Keeps two separate records on the ad clock. The group calls stamp a timer for each cool-down
 * length, and InGlobalGroupShowCD compares that stamp with the current time. The unit calls keep
 * the shown totals, the on-screen counts and the last open and close times; neither half reads the
 * other.
 */
#include "game/ads/AdMonitor.h"

#include "game/ads/ADUtil.h"

namespace Ad {

// With itvSec 30 the stamp is 30, so the cool-down holds until the clock reads 60.
void AdMonitor::OnGroupInit(int itvSec) {
  if (itvSec < 1) return;
  (*_dictGlobalGroupLastShowSec)[itvSec] = static_cast<float>(itvSec);
}

void AdMonitor::OnGroupShow(int itvSec) {
  if (itvSec < 1) return;
  (*_dictGlobalGroupLastShowSec)[itvSec] = ADUtil::Now();
}

// Closing stamps the timer again, so the cool-down runs in full from the close, not from the show.
void AdMonitor::OnGroupClose(int itvSec) {
  if (itvSec < 1) return;
  (*_dictGlobalGroupLastShowSec)[itvSec] = ADUtil::Now();
}

bool AdMonitor::InGlobalGroupShowCD(int itvSec) {
  if (itvSec < 1) return false;
  float now = ADUtil::Now();
  auto it = _dictGlobalGroupLastShowSec->find(itvSec);
  // Without an entry the start is taken as 0: a 30-second group is held until the clock reads 30.
  if (it == _dictGlobalGroupLastShowSec->end()) return now < static_cast<float>(itvSec);
  return now - it->second < static_cast<float>(itvSec);
}

void AdMonitor::SetGlobalGroupShowSec(float t) {
  float start = t == -1 ? ADUtil::Now() : t;
  for (auto& [itv, sec] : *_dictGlobalGroupLastShowSec) sec = start;
}

void AdMonitor::OnUnitShow(AD_TYPE type) {
  switch (type) {
    case AD_TYPE::INTERSTITIAL:
    case AD_TYPE::NATIVE_INTERSTITIAL:
      ++InterstitialShowingCnt.get();
      ++_totalCntInterstitial.get();
      LastItstOpenSec = ADUtil::Now();
      break;
    case AD_TYPE::VIDEO:
      ++VideoShowingCnt.get();
      ++_totalCntVideo.get();
      LastVideoOpenSec = ADUtil::Now();
      break;
    // Natives have a total but no on-screen count, so OnUnitClose ignores them.
    case AD_TYPE::NATIVE:
      ++_totalCntNative.get();
      break;
    default:
      break;
  }
}

void AdMonitor::OnUnitClose(AD_TYPE type) {
  switch (type) {
    case AD_TYPE::INTERSTITIAL:
    case AD_TYPE::NATIVE_INTERSTITIAL:
      // A close without a show (a network reporting twice) must not drive the count negative.
      if (InterstitialShowingCnt > 0) --InterstitialShowingCnt.get();
      LastItstCloseSec = ADUtil::Now();
      break;
    case AD_TYPE::VIDEO:
      if (VideoShowingCnt > 0) --VideoShowingCnt.get();
      LastVideoCloseSec = ADUtil::Now();
      break;
    default:
      break;
  }
}

void AdMonitor::Reset() {
  _totalCntVideo = 0;
  _totalCntInterstitial = 0;
  _totalCntNative = 0;
  VideoShowingCnt = 0;
  InterstitialShowingCnt = 0;
  _dictGlobalGroupLastShowSec->clear();
}

}  // namespace Ad
