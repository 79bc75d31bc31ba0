#include "game/ads/ADGroup.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/ads/ADCenter.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/AdInterfaces.h"
#include "game/ads/AdMonitor.h"

namespace Ad {

namespace {
// Every group made from the deployed document, by code.
struct ADGroupState {
  ADGroup::Table groups;
};
ADGroupState& S() { return engine::Context::Current().Get<ADGroupState>(); }
}  // namespace

const ADGroup::Table& ADGroup::groups() { return S().groups; }

namespace {
bool IsBannerType(AD_TYPE t) { return t == AD_TYPE::BANNER || t == AD_TYPE::NATIVE_BANNER; }
}  // namespace

ADGroup::~ADGroup() { ReleaseUnits(); }

// --- registry ---------------------------------------------------------------------

void ADGroup::BuildGroups(const std::vector<AdGroupRawData>& records) {
  ClearGroups();
  for (const AdGroupRawData& r : records) {
    bool banner = std::any_of(r.units.begin(), r.units.end(), [](const AdUnitBrief& b) {
      std::shared_ptr<ADUnitBase> u = ADUnitBase::FetchUnit(b.unit);
      return u && IsBannerType(u->adType());
    });
    std::shared_ptr<ADGroup> g =
        banner ? std::shared_ptr<ADGroup>(std::make_shared<BannerGroup>()) : std::make_shared<ADGroup>();
    g->Init(r);
    AdMonitor::OnGroupInit(r.cooldown);
    S().groups.insert_or_assign(r.code, std::move(g));
  }
}

ADGroup* ADGroup::FetchGroup(const std::string& code) {
  ADGroupState& s = S();
  auto it = s.groups.find(code);
  return it == s.groups.end() ? nullptr : it->second.get();
}

void ADGroup::ClearGroups() {
  ADGroupState& s = S();
  for (auto& [code, g] : s.groups) g->Destroy();
  s.groups.clear();
}

void ADGroup::Init(const AdGroupRawData& record) {
  _info = record;
  InitUnits();
}

void ADGroup::InitUnits() {
  for (const AdUnitBrief& b : _info.units) {
    std::shared_ptr<ADUnitBase> u = ADUnitBase::FetchUnit(b.unit);
    if (!u) continue;
    _lstUnits.push_back(u);
    u->calleeFail.emplace_back(this, &ADGroup::OnUnitFail);
    u->calleeClose.emplace_back(this, &ADGroup::OnUnitClose);
  }
}

void ADGroup::ReleaseUnits() {
  // Delegates built from the same object and method compare equal to the hooked ones, so erase
  // removes this group's handlers and leaves those of other groups.
  const ADExternalHandleDef::calleeUnitBack fail(this, &ADGroup::OnUnitFail);
  const ADExternalHandleDef::calleeUnitBack close(this, &ADGroup::OnUnitClose);
  for (auto& u : _lstUnits) {
    std::erase(u->calleeFail, fail);
    std::erase(u->calleeClose, close);
  }
  _lstUnits.clear();
}

void ADGroup::Destroy() {
  calleeClose = nullptr;
  ReleaseUnits();
}

// --- loading --------------------------------------------------------------------------

void ADGroup::InvokeUnitLoad(ADUnitBase* unit) {
  // Subscribed before the request, so a failure reported from inside Request still finds this
  // group waiting.
  ADCenter::Subscribe(code(), unit->code());
  unit->Request(false, -1);
}

bool ADGroup::CheckGroup4Load() {
  for (auto& u : _lstUnits) {
    // A ready unit counts even when occupied; a loading or showing one counts only when not
    // occupied, and a load past its time-out does not count by itself.
    if (u->isAvaiable() || (!u->occupied() && ((u->isLoading() && !u->isLoadOvertime()) || u->showing()))) {
      ADCenter::Subscribe(code(), u->code());
      return true;
    }
  }
  return false;
}

void ADGroup::LoadSingleUnit(std::string& result) {
  result = "exist";
  if (CheckGroup4Load()) return;
  for (auto& u : _lstUnits) {
    if (u->occupied()) continue;
    // The word can still change: with the first unit cooling down and the second free, result goes
    // from "cd" to "add". It stays "exist" if every unit is occupied or the group has none.
    if (u->onReqCD() || u->isLoadOvertime()) {
      result = "cd";
      continue;
    }
    result = "add";
    InvokeUnitLoad(u.get());
    return;
  }
}

void ADGroup::LoadAllUnits() {
  for (auto& u : _lstUnits) {
    if (u->occupied() || u->isAvaiable() || u->isLoading() || u->showing() || u->onReqCD() || u->isLoadOvertime())
      continue;
    InvokeUnitLoad(u.get());
  }
}

// --- showing ----------------------------------------------------------------------------

ADUnitBase* ADGroup::FirstAvaiableUnit() const {
  for (auto& u : _lstUnits)
    if (u->isAvaiable()) return u.get();
  return nullptr;
}

bool ADGroup::isAvaiable() const { return FirstAvaiableUnit() != nullptr; }

void ADGroup::Show(const std::string& sceneName) {
  ADUnitBase* u = FirstAvaiableUnit();
  if (!u) return;
  ADCenter::Subscribe(code(), u->code());
  u->GroupShow(code(), sceneName);
  AdMonitor::OnGroupShow(_info.cooldown);
}

INativeUnit* ADGroup::FetchAvaiableNativeUnit() const { return dynamic_cast<INativeUnit*>(FirstAvaiableUnit()); }

// --- unit reports ---------------------------------------------------------------------------

void ADGroup::OnUnitFail(ADUnitBase* unit) {
  if (!ADCenter::HasSubscribe(code(), unit->code())) return;
  // Dropped before falling back, so another failure of this unit does not start a second fallback
  // unless the group subscribes again.
  ADCenter::UnSubscribe(code(), unit->code());
  OnUnitLoadFail(unit);
}

void BannerGroup::OnUnitFail(ADUnitBase* unit) {
  // Only a group with somewhere else to go rebuilds; a lone banner keeps its object for the next load.
  if (units().size() >= 2) unit->RebuildRawUnit();
  ADGroup::OnUnitFail(unit);
}

void ADGroup::OnUnitLoadFail(ADUnitBase* unit) {
  auto it = std::find_if(_lstUnits.begin(), _lstUnits.end(), [unit](auto& u) { return u.get() == unit; });
  if (it == _lstUnits.end()) return;
  // The search only moves forward: if A of A, B, C fails while B cools down, C is requested; if C
  // then fails, nothing follows it and CheckGroupFailed runs.
  for (++it; it != _lstUnits.end(); ++it) {
    ADUnitBase* next = it->get();
    if (next->isAvaiable() || next->isLoading() || next->showing()) return;
    // A unit still cooling down counts as failed too; try the one after it.
    if (next->onReqCD()) continue;
    InvokeUnitLoad(next);
    return;
  }
  CheckGroupFailed();
}

void ADGroup::CheckGroupFailed() {
  engine::Log::Info("All unit Failed");
  // An earlier unit may be ready by now, and then the group has not failed.
  if (calleeFailed && !isAvaiable()) calleeFailed(code());
}

void ADGroup::OnUnitClose(ADUnitBase* unit) {
  if (!ADCenter::HasSubscribe(code(), unit->code())) return;
  ADCenter::UnSubscribe(code(), unit->code());
  if (unit->lastGroupShown() != code()) {
    // Another group showed it; this one was only waiting on it.
    if (!isAvaiable()) {
      std::string ignored;
      LoadSingleUnit(ignored);
    }
    return;
  }
  AdMonitor::OnGroupClose(_info.cooldown);
  if (calleeClose) {
    // Copied and cleared before the call, so a new callback set from inside it is kept rather than
    // wiped.
    ADExternalHandleDef::calleeBool2Void close = calleeClose;
    calleeClose = nullptr;
    close(unit->canVideoReward());
  }
}

// --- inspection -------------------------------------------------------------------------------

AD_UNIT_STATE ADGroup::DevFetchState() const {
  if (isAvaiable()) return AD_UNIT_STATE::LOADED;
  if (_lstUnits.empty()) return AD_UNIT_STATE::INIT;
  // Fallback ends at the last unit, so its state stands for the group when none is ready.
  AD_UNIT_STATE last = _lstUnits.back()->state();
  if (last == AD_UNIT_STATE::ERROR || last == AD_UNIT_STATE::LOADING) return last;
  return AD_UNIT_STATE::INIT;
}

ADUnitBase* ADGroup::DevFetchUnit(const std::string& c) const {
  for (auto& u : _lstUnits)
    if (u->code() == c) return u.get();
  return nullptr;
}

}  // namespace Ad
