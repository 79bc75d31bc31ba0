#include "game/ads/ADSceneBase.h"

#include "engine/Context.h"
#include "game/ads/ADGroup.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdInterfaces.h"
#include "game/ads/AdMonitor.h"

namespace Ad {

namespace {
// Every scene made from the deployed document, by name.
struct ADSceneState {
  ADSceneBase::Table scenes;
};
ADSceneState& S() { return engine::Context::Current().Get<ADSceneState>(); }
}  // namespace

const ADSceneBase::Table& ADSceneBase::scenes() { return S().scenes; }

void ADSceneBase::BuildScenes(const std::vector<AdSceneInfo>& records) {
  for (const AdSceneInfo& r : records) S().scenes.insert_or_assign(r.code, GenScene(r));
}

std::shared_ptr<ADSceneBase> ADSceneBase::GenScene(const AdSceneInfo& record) {
  auto scene = std::make_shared<ADSceneBase>();
  scene->Init(record);
  return scene;
}

ADSceneBase* ADSceneBase::FetchScene(const std::string& name) {
  ADSceneState& s = S();
  auto it = s.scenes.find(name);
  return it == s.scenes.end() ? nullptr : it->second.get();
}

void ADSceneBase::ClearAllScenes() {
  ADSceneState& s = S();
  for (auto& [name, scene] : s.scenes) scene->Destroy();
  s.scenes.clear();
}

void ADSceneBase::Init(const AdSceneInfo& record) {
  _info = record;
  _hasInfo = true;
}

void ADSceneBase::Destroy() {
  _info = {};
  _hasInfo = false;
  calleeClose = nullptr;
  calleeVideoClose = nullptr;
}

void ADSceneBase::Load() {
  std::string ignored;
  LoadGroup(ignored);
}

void ADSceneBase::LoadGroup(std::string& result) {
  result = "no_group";
  std::string answer = "no_group";
  for (const AdGroupBrief& brief : _info.groups) {
    ADGroup* g = ADGroup::FetchGroup(brief.group);
    if (!g) continue;
    std::string word;
    // For this policy weight is the daily limit: with weight 3, counts 0 to 2 load the group
    // alone, and from 3 on it is asked like the others.
    if (brief.policyKind() == GROUP_POLICY::DAILY_CNT_LIMIT &&
        ADUtil::FetchDailyShowCntInScene(name(), brief.group) < brief.weight) {
      // Under its daily count this group has the scene to itself.
      g->LoadSingleUnit(word);
      return;
    }
    g->LoadSingleUnit(word);
    // Keeps the strongest word so far: "exist", "cd" and "add" in turn move the answer from
    // "no_group" to "exist", "cd" and "add".
    answer = ADUtil::GetSceneCheckResult(word, answer);
  }
  result = answer;
}

ADGroup* ADSceneBase::FetchSuitGroup() const {
  for (const AdGroupBrief& brief : _info.groups) {
    ADGroup* g = ADGroup::FetchGroup(brief.group);
    if (g && g->isAvaiable() && !AdMonitor::InGlobalGroupShowCD(g->info().cooldown)) return g;
  }
  return nullptr;
}

void ADSceneBase::Show() {
  ADGroup* g = FetchSuitGroup();
  if (!g) {
    // When nothing can be shown, only the video callback is told, with false; the plain one is
    // dropped first.
    calleeClose = nullptr;
    OnGroupClose(false);
    return;
  }
  g->calleeClose = ADExternalHandleDef::calleeBool2Void(this, &ADSceneBase::OnGroupClose);
  std::string groupCode = g->code();
  g->Show(name());
  OnShow(groupCode);
}

void ADSceneBase::ShowNative(const ADExternalHandleDef::calleeFetchNative2Show& calleeShowNative) {
  std::shared_ptr<INativeWrapper> wrapper;
  if (ADGroup* g = FetchSuitGroup())
    if (INativeUnit* native = g->FetchAvaiableNativeUnit()) wrapper = native->PopAsWrapper();
  if (calleeShowNative) calleeShowNative(wrapper);
}

void ADSceneBase::OnShow(const std::string& groupName) {
  for (const AdGroupBrief& brief : _info.groups) {
    if (brief.group == groupName && brief.policyKind() == GROUP_POLICY::DAILY_CNT_LIMIT) {
      ADUtil::ShowOnceInScene4DailySave(name(), groupName);
      return;
    }
  }
}

void ADSceneBase::OnGroupClose(bool canVideoReward) {
  if (calleeClose) {
    // Copied and cleared before the call, so a callback that shows the scene again can store a new
    // one without losing it here.
    ADExternalHandleDef::calleeVoid2Void close = calleeClose;
    calleeClose = nullptr;
    close();
  }
  if (calleeVideoClose) {
    ADExternalHandleDef::calleeBool2Void close = calleeVideoClose;
    calleeVideoClose = nullptr;
    close(canVideoReward);
  }
}

}  // namespace Ad
