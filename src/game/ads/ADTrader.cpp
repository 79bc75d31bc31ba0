#include "game/ads/ADTrader.h"

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/ads/ADCenter.h"
#include "game/ads/ADSceneBase.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdInterfaces.h"

namespace Ad {

namespace {
// The one trader of the session, made on first use.
struct ADTraderState {
  std::shared_ptr<ADTrader> inst;
};
ADTraderState& S() { return engine::Context::Current().Get<ADTraderState>(); }
}  // namespace

ADTrader* ADTrader::inst() {
  auto& p = S().inst;
  if (!p) p = std::make_shared<ADTrader>();
  return p.get();
}

bool ADTrader::Deploy(const std::string& cfgJson, const std::string& docName) {
  // Stored before reading, so lastCfgText also returns a document that was refused.
  _strCacheTest = cfgJson;
  AdCfg cfg;
  if (!AdCfg::Read(cfgJson, docName, cfg)) return false;
  ADUtil::FormatAdCfg(cfg);
  if (!ADCenter::DeployAd(cfg, docName)) return false;
  // Kept only once DeployAd has accepted it, so cfgAd goes on describing the last accepted
  // document.
  _cfgAd = std::move(cfg);
  return true;
}

void ADTrader::DeployAsync(const std::string& cfgJson, const ADExternalHandleDef::calleeVoid2Void& calleeClose) {
  auto& pipe = ADUtil::calleePipleInvoke();
  VAVU_CHECK(pipe, "@ADTrader DeployAsync needs a pipeline callback");
  // The steps share one record; a refused document stops the later steps.
  auto state = std::make_shared<std::pair<bool, AdCfg>>(false, AdCfg{});
  _strCacheTest = cfgJson;
  pipe([state, cfgJson] {
    state->first = AdCfg::Read(cfgJson, "cfg/AdCfg", state->second);
    if (state->first) ADUtil::FormatAdCfg(state->second);
  });
  pipe([this] { InitMobs(); });
  pipe([this, state] {
    if (state->first && ADCenter::DeployAd(state->second)) _cfgAd = state->second;
  });
  pipe([calleeClose] {
    if (calleeClose) calleeClose();
  });
}

void ADTrader::Load(const std::string& sceneName) {
  ADSceneBase* s = ADSceneBase::FetchScene(sceneName);
  if (s && s->hasInfo()) s->Load();
}

bool ADTrader::IsAvaiable(const std::string& sceneName) const {
  ADSceneBase* s = ADSceneBase::FetchScene(sceneName);
  return s && s->isAvaiable();
}

void ADTrader::Show(const std::string& sceneName) {
  if (ADSceneBase* s = ADSceneBase::FetchScene(sceneName)) s->Show();
}

void ADTrader::Show(const std::string& sceneName, const ADExternalHandleDef::calleeVoid2Void& calleeClose) {
  ADSceneBase* s = ADSceneBase::FetchScene(sceneName);
  if (!s) return;
  // Must be set before Show, which drops it when no group suits.
  s->calleeClose = calleeClose;
  s->Show();
}

void ADTrader::Show(const std::string& sceneName, const ADExternalHandleDef::calleeBool2Void& calleeVideoClose) {
  ADSceneBase* s = ADSceneBase::FetchScene(sceneName);
  if (!s) return;
  // With no suitable group this callback receives false before Show returns.
  s->calleeVideoClose = calleeVideoClose;
  s->Show();
}

void ADTrader::ShowNative(const std::string& sceneName,
                          const ADExternalHandleDef::calleeFetchNative2Show& calleeShowNative) {
  if (ADSceneBase* s = ADSceneBase::FetchScene(sceneName)) s->ShowNative(calleeShowNative);
}

void ADTrader::ShowBanner(const std::string&) {
  // The cast finds units that also implement IBanner; other units give null and are skipped, as
  // are banners that are not on screen.
  for (auto& [code, unit] : ADUnitBase::units())
    if (auto* b = dynamic_cast<IBanner*>(unit.get()); b && unit->showing()) b->ShowBanner();
}

void ADTrader::HideBanner(const std::string&) {
  for (auto& [code, unit] : ADUnitBase::units())
    if (auto* b = dynamic_cast<IBanner*>(unit.get()); b && unit->showing()) b->HideBanner();
}

}  // namespace Ad
