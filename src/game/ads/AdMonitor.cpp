#include "game/ads/AdMonitor.h"

#include "engine/Context.h"
#include "game/ads/ADUtil.h"

namespace Ad {

namespace {
AdMonitorState& S() { return engine::Context::Current().Get<AdMonitorState>(); }
}  // namespace

int& AdMonitor::VideoShowingCnt() { return S().videoShowingCnt; }
int& AdMonitor::InterstitialShowingCnt() { return S().interstitialShowingCnt; }
float& AdMonitor::LastVideoOpenSec() { return S().lastVideoOpenSec; }
float& AdMonitor::LastVideoCloseSec() { return S().lastVideoCloseSec; }
float& AdMonitor::LastItstOpenSec() { return S().lastItstOpenSec; }
float& AdMonitor::LastItstCloseSec() { return S().lastItstCloseSec; }

int AdMonitor::VideoShowedCnt() { return S().totalCntVideo; }
int AdMonitor::InterstitialShowedCnt() { return S().totalCntInterstitial; }
int AdMonitor::NativeShowedCnt() { return S().totalCntNative; }

void AdMonitor::OnGroupInit(int itvSec) {
  if (itvSec < 1) return;
  S().globalGroupLastShowSec[itvSec] = static_cast<float>(itvSec);
}

void AdMonitor::OnGroupShow(int itvSec) {
  if (itvSec < 1) return;
  S().globalGroupLastShowSec[itvSec] = ADUtil::Now();
}

void AdMonitor::OnGroupClose(int itvSec) {
  if (itvSec < 1) return;
  S().globalGroupLastShowSec[itvSec] = ADUtil::Now();
}

bool AdMonitor::InGlobalGroupShowCD(int itvSec) {
  AdMonitorState& s = S();
  if (itvSec < 1) return false;
  float now = ADUtil::Now();
  auto it = s.globalGroupLastShowSec.find(itvSec);
  if (it == s.globalGroupLastShowSec.end()) return now < static_cast<float>(itvSec);
  return now - it->second < static_cast<float>(itvSec);
}

void AdMonitor::SetGlobalGroupShowSec(float t) {
  float start = t == -1 ? ADUtil::Now() : t;
  for (auto& [itv, sec] : S().globalGroupLastShowSec) sec = start;
}

void AdMonitor::OnUnitShow(AD_TYPE type) {
  AdMonitorState& s = S();
  switch (type) {
    case AD_TYPE::INTERSTITIAL:
    case AD_TYPE::NATIVE_INTERSTITIAL:
      ++s.interstitialShowingCnt;
      ++s.totalCntInterstitial;
      s.lastItstOpenSec = ADUtil::Now();
      break;
    case AD_TYPE::VIDEO:
      ++s.videoShowingCnt;
      ++s.totalCntVideo;
      s.lastVideoOpenSec = ADUtil::Now();
      break;
    case AD_TYPE::NATIVE:
      ++s.totalCntNative;
      break;
    default:
      break;
  }
}

void AdMonitor::OnUnitClose(AD_TYPE type) {
  AdMonitorState& s = S();
  switch (type) {
    case AD_TYPE::INTERSTITIAL:
    case AD_TYPE::NATIVE_INTERSTITIAL:
      // A close without a show (a network reporting twice) must not drive the count negative.
      if (s.interstitialShowingCnt > 0) --s.interstitialShowingCnt;
      s.lastItstCloseSec = ADUtil::Now();
      break;
    case AD_TYPE::VIDEO:
      if (s.videoShowingCnt > 0) --s.videoShowingCnt;
      s.lastVideoCloseSec = ADUtil::Now();
      break;
    default:
      break;
  }
}

}  // namespace Ad
