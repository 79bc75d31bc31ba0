#include "game/ads/ADUnitBase.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdMonitor.h"
#include "game/ads/AdReqCenter.h"

namespace Ad {

namespace {
// Every unit made from the deployed document, by code.
struct ADUnitState {
  ADUnitBase::Table units;
};
ADUnitState& S() { return engine::Context::Current().Get<ADUnitState>(); }
}  // namespace

const ADUnitBase::Table& ADUnitBase::units() { return S().units; }

namespace {
// The ad type sent with each event except the paid one, which carries a real value.
constexpr int32_t kNoType = -1;

// Calls each handler of a snapshot that is still registered when its turn
// comes: a handler may redeploy and release the groups behind later ones.
void CallStillListed(const std::vector<ADExternalHandleDef::calleeUnitBack>& snapshot,
                     const std::vector<ADExternalHandleDef::calleeUnitBack>& live, ADUnitBase* unit) {
  // The second list is the unit's own and is searched afresh for each handler, so the caller must
  // keep the unit alive during the walk. A handler added meanwhile is not called this time.
  for (auto& h : snapshot)
    if (h && std::find(live.begin(), live.end(), h) != live.end()) h(unit);
}
}  // namespace

// --- registry -----------------------------------------------------------------

void ADUnitBase::BuildUnits(const std::vector<AdUnitRawData>& records) {
  ClearUnits();
  for (const AdUnitRawData& r : records) {
    std::shared_ptr<ADUnitBase> unit = ADUtil::GenUnit(r);
    if (!unit) continue;
    unit->InitUint(r);
    S().units.emplace(r.code, std::move(unit));
  }
}

std::shared_ptr<ADUnitBase> ADUnitBase::FetchUnit(const std::string& code) {
  ADUnitState& s = S();
  auto it = s.units.find(code);
  return it == s.units.end() ? nullptr : it->second;
}

void ADUnitBase::ClearUnits() {
  ADUnitState& s = S();
  for (auto& [code, unit] : s.units) unit->Dispose();
  s.units.clear();
  // Disposed units report to nobody, so the slots of their loads come back here.
  AdReqCenter::inst()->OnUnitsCleared();
}

void ADUnitBase::InitUint(const AdUnitRawData& record) {
  _curState = _preState = AD_UNIT_STATE::INIT;
  _ch = record.adChannel;
  _strCh = ChannelLabel(_ch);
  _type = record.adType;
  _code = record.code;
  _key = record.unit;
  _reqItvSec = record.reqcd;
}

void ADUnitBase::GroupShow(const std::string& groupName, const std::string& sceneName) {
  engine::Log::Info("GroupShow with group name" + groupName);
  // Both names are set before Show, so an impression reported from inside it already carries them.
  _lastGroupShown = groupName;
  _lastSceneShown = sceneName;
  Show();
}

// --- overridable operations -----------------------------------------------------

void ADUnitBase::Dispose() {
  calleeClose.clear();
  calleeFail.clear();
  calleeLoadFeedback = nullptr;
}

void ADUnitBase::Request(bool isBackUp, int gameName) {
  OnRequest(isBackUp, gameName);
  // The time-out runs from the request, so a unit left waiting in a stalled
  // queue turns stale like a load that never reports; LoadAd starts it again.
  _reqStartTime = ADUtil::Now();
  AdReqCenter::inst()->LoadAd(_code);
}

void ADUnitBase::OnRequest(bool, int gameName) {
  _gameName = gameName;
  _preState = _curState;
  _curState = AD_UNIT_STATE::LOADING;
}

void ADUnitBase::LoadAd() {
  // Taken here and not in Request, so devLoadSec leaves out the wait in the queue.
  _reqStartTime = ADUtil::Now();
  ADUtil::Collect(AD_UNIT_EVT::REQUEST, _strCh, _code, "", -1, _gameName, "", "", kNoType, 0, 0);
}

void ADUnitBase::RebuildRawUnit() { _curState = _preState = AD_UNIT_STATE::INIT; }

void ADUnitBase::DisposeRawUnit() { _curState = AD_UNIT_STATE::CLOSED; }

void ADUnitBase::Show() {
  _canBeRewared = false;
  _curState = AD_UNIT_STATE::SHOWUP;
  AdMonitor::OnUnitShow(_type);
}

// --- derived state ------------------------------------------------------------------

bool ADUnitBase::onReqCD() const {
  // -1 means no error yet. With an interval of 35 and an error at 100, the cool-down holds at 134
  // and is over at 135; a successful load does not end it early.
  if (_lastErrorTime == -1) return false;
  return ADUtil::Now() - _lastErrorTime < _reqItvSec;
}

bool ADUnitBase::isLoadOvertime() const { return isLoading() && ADUtil::IsUnitLoadOvertime(_reqStartTime); }

// --- reports from the network -----------------------------------------------------

template <class F>
bool ADUnitBase::HopToMain(F&& op) {
  // False lets the caller carry on in place. Otherwise the whole report is posted, and on the main
  // thread it calls the same method again, which then passes this test; the caller must return at
  // once on true.
  if (ADUtil::IsMainThread()) return false;
  // The unit may be dropped by a new deployment before the step runs.
  std::weak_ptr<ADUnitBase> self = weak_from_this();
  ADUtil::PostMain([self, op = std::forward<F>(op)]() mutable {
    if (std::shared_ptr<ADUnitBase> unit = self.lock()) op(*unit);
  });
  return true;
}

void ADUnitBase::OnLoadFeedback() {
  if (!calleeLoadFeedback) return;
  std::weak_ptr<ADUnitBase> self = weak_from_this();
  ADUtil::PostMain([self] {
    std::shared_ptr<ADUnitBase> unit = self.lock();
    if (unit && unit->calleeLoadFeedback) {
      // A local copy keeps the function alive if the call replaces or clears the field.
      ADExternalHandleDef::calleeUnitBack feedback = unit->calleeLoadFeedback;
      feedback(unit.get());
    }
  });
}

void ADUnitBase::OnLoaded() {
  if (HopToMain([](ADUnitBase& u) { u.OnLoaded(); })) return;
  _curState = AD_UNIT_STATE::LOADED;
  OnLoadFeedback();
  float now = ADUtil::Now();
  _lastLoadedTime = now;
  // The start time is used up by the first report: start 12 and now 15.5 give 3.5 seconds, and a
  // repeated report without a new LoadAd sends no second event.
  if (_reqStartTime != -1) {
    devLoadSec = now - _reqStartTime;
    ADUtil::Collect(AD_UNIT_EVT::LOADED, _strCh, _code, "", devLoadSec, -1, "", "", kNoType, 0, 0);
  }
  _reqStartTime = -1;
  if (_abandoned) Dispose();
}

void ADUnitBase::OnError(const std::string& errorMsg) {
  if (HopToMain([errorMsg](ADUnitBase& u) { u.OnError(errorMsg); })) return;
  devLastError = errorMsg;
  _curState = AD_UNIT_STATE::ERROR;
  _lastErrorTime = ADUtil::Now();
  OnLoadFeedback();
  // An empty message still sets the error state and starts the cool-down, but sends no event.
  if (!errorMsg.empty()) ADUtil::Collect(AD_UNIT_EVT::ERROR, _strCh, _code, errorMsg, -1, -1, "", "", kNoType, 0, 0);
  if (_abandoned) Dispose();
  if (calleeFail.empty()) return;
  // The handlers are read when the step runs: groups rebuilt in between have
  // removed theirs, so no handler of a released group is ever called.
  std::weak_ptr<ADUnitBase> self = weak_from_this();
  ADUtil::PostMain([self] {
    std::shared_ptr<ADUnitBase> unit = self.lock();
    if (!unit) return;
    std::vector<ADExternalHandleDef::calleeUnitBack> fail = unit->calleeFail;
    CallStillListed(fail, unit->calleeFail, unit.get());
  });
}

void ADUnitBase::OnImpression() {
  if (HopToMain([](ADUnitBase& u) { u.OnImpression(); })) return;
  _curState = AD_UNIT_STATE::IMPRESSION;
  auto& last = ADUtil::calleeLastGameName();
  int64_t game = last ? last() : -1;
  ADUtil::Collect(AD_UNIT_EVT::SHOWED, _strCh, _code, "", ADUtil::Now() - _lastLoadedTime, game, _lastSceneShown,
                  _lastGroupShown, kNoType, 0, 0);
}

void ADUnitBase::OnClick() {
  if (HopToMain([](ADUnitBase& u) { u.OnClick(); })) return;
  ADUtil::Collect(AD_UNIT_EVT::CLICK, _strCh, _code, "", -1, _gameName, "", "", kNoType, 0, 0);
}

void ADUnitBase::OnVideoReward() {
  if (HopToMain([](ADUnitBase& u) { u.OnVideoReward(); })) return;
  _canBeRewared = true;
}

void ADUnitBase::OnPaid(int32_t adType, int32_t paidType, int64_t paidValue) {
  if (HopToMain([=](ADUnitBase& u) { u.OnPaid(adType, paidType, paidValue); })) return;
  // The value arrives in millionths: 2500 is sent as 0.0025. Converting to double before dividing
  // keeps the fraction.
  ADUtil::Collect(AD_UNIT_EVT::PAID, _strCh, _code, "", -1, -1, "", "", adType, paidType,
                  static_cast<double>(paidValue) / 1000000.0);
}

void ADUnitBase::OnClose() {
  if (HopToMain([](ADUnitBase& u) { u.OnClose(); })) return;
  _curState = AD_UNIT_STATE::CLOSED;
  AdMonitor::OnUnitClose(_type);
  ADUtil::Collect(AD_UNIT_EVT::CLOSE, _strCh, _code, "", -1, _gameName, "", "", kNoType, 0, 0);
  if (calleeClose.empty()) return;
  std::weak_ptr<ADUnitBase> self = weak_from_this();
  ADUtil::PostMain([self] {
    std::shared_ptr<ADUnitBase> unit = self.lock();
    if (!unit) return;
    // The handlers run before the names and the reward flag are reset, so they can still read them
    // from the unit.
    std::vector<ADExternalHandleDef::calleeUnitBack> close = unit->calleeClose;
    CallStillListed(close, unit->calleeClose, unit.get());
    unit->_lastGroupShown.clear();
    unit->_lastSceneShown.clear();
    unit->_canBeRewared = false;
    if (unit->_abandoned) unit->Dispose();
  });
}

void ADUnitBase::DetectRequestConflict() {
  // Call this before OnRequest, which sets LOADING itself and would make the test true every time.
  // It only reports; the state stays.
  if (isLoading())
    ADUtil::Collect(AD_UNIT_EVT::ERROR, _strCh, _code, "Request On Loading", -1, _gameName, "", "", kNoType, 0, 0);
}

void ADUnitBase::DetectAbandoned() {
  if (_abandoned) Dispose();
}

// Undoes one OnRequest: a LOADED unit that went to LOADING becomes LOADED again.
void ADUnitBase::RestoreState() { _curState = _preState; }

}  // namespace Ad
