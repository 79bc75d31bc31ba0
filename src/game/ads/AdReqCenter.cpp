#include "game/ads/AdReqCenter.h"

#include <algorithm>

#include "engine/Context.h"
#include "game/ads/ADCenter.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/ADUtil.h"

namespace Ad {

namespace {
// The one request queue of the session, made on first use.
struct AdReqCenterState {
  std::shared_ptr<AdReqCenter> inst;
};
AdReqCenterState& S() { return engine::Context::Current().Get<AdReqCenterState>(); }
}  // namespace

AdReqCenter* AdReqCenter::inst() {
  auto& p = S().inst;
  if (!p) p = std::make_shared<AdReqCenter>();
  return p.get();
}

void AdReqCenter::LoadAd(const std::string& unitCode) {
  if (std::find(_lstPendingUnitCode.begin(), _lstPendingUnitCode.end(), unitCode) != _lstPendingUnitCode.end()) return;
  _lstPendingUnitCode.push_back(unitCode);
  SortPending();
  Process();
}

void AdReqCenter::SortPending() {
  // Heaviest first. The comparison never says "equal", so ties keep no
  // defined order; a strict weak ordering is still needed for std::sort.
  std::sort(_lstPendingUnitCode.begin(), _lstPendingUnitCode.end(),
            [](const std::string& a, const std::string& b) { return ADCenter::SortReq(a, b) < 0; });
}

void AdReqCenter::CancelAdInPending(const std::string& unitCode) {
  auto it = std::find(_lstPendingUnitCode.begin(), _lstPendingUnitCode.end(), unitCode);
  if (it != _lstPendingUnitCode.end()) _lstPendingUnitCode.erase(it);
}

void AdReqCenter::Process() {
  if (_lstPendingUnitCode.empty()) {
    _tickerMark.reset();
    return;
  }
  if (_curLoadingCnt >= _maxCnt && ADUtil::Now() - _lastReqTimeMark > ADUtil::unitLoadOvertimeSec()) ++_maxCnt;
  if (_curLoadingCnt > _maxCnt) {
    // Saturated: the tick comes back after the time-out, whether or not any load reports.
    if (!_tickerMark) _tickerMark = ADUtil::Now();
    return;
  }
  std::string code = _lstPendingUnitCode.front();
  _lstPendingUnitCode.erase(_lstPendingUnitCode.begin());
  std::shared_ptr<ADUnitBase> unit = ADUnitBase::FetchUnit(code);
  // A code whose unit went with a redeployment has nothing to load.
  if (!unit) return;
  unit->calleeLoadFeedback = ADExternalHandleDef::calleeUnitBack(this, &AdReqCenter::OnUnitFeedback);
  ++_curLoadingCnt;
  _lastReqTimeMark = ADUtil::Now();
  unit->LoadAd();
}

void AdReqCenter::OnUnitFeedback(ADUnitBase*) {
  // A unit reports once per load; never count below zero if a network reports twice.
  if (_curLoadingCnt > 0) --_curLoadingCnt;
  if (_maxCnt >= STD_MAX_CNT + 1) --_maxCnt;
  Process();
}

void AdReqCenter::RemovePendingBanner() {
  for (size_t i = _lstPendingUnitCode.size(); i-- > 0;) {
    std::shared_ptr<ADUnitBase> unit = ADUnitBase::FetchUnit(_lstPendingUnitCode[i]);
    if (unit && unit->adType() == AD_TYPE::BANNER) _lstPendingUnitCode.erase(_lstPendingUnitCode.begin() + i);
  }
}

void AdReqCenter::OnTicker() {
  if (!_tickerMark || ADUtil::Now() - *_tickerMark <= ADUtil::unitLoadOvertimeSec()) return;
  _tickerMark = ADUtil::Now();
  Process();
}

void AdReqCenter::OnUnitsCleared() {
  _lstPendingUnitCode.clear();
  _curLoadingCnt = 0;
  _maxCnt = STD_MAX_CNT;
  _lastReqTimeMark = 0;
  _tickerMark.reset();
}

}  // namespace Ad
