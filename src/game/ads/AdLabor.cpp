#include "game/ads/AdLabor.h"

#include "engine/Context.h"
#include "game/ads/ADTrader.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdAgent.h"
#include "game/ads/AdDefs.h"
#include "game/ads/AdInterfaces.h"
#include "game/app/Message.h"
#include "game/app/MsgType.h"

namespace Ad {

namespace {
AdLaborState& S() { return engine::Context::Current().Get<AdLaborState>(); }
}  // namespace

bool& AdLabor::hasInit() { return S().hasInit; }
ADExternalHandleDef::calleeVoid2Void& AdLabor::calleeCheckShowBanner() { return S().checkShowBanner; }

void AdLabor::MayCauseGameBack() { S().gameOpBack = true; }
bool AdLabor::gameOpBack() { return S().gameOpBack; }
float AdLabor::lastVideoClose() { return S().lastVideoClose; }
bool AdLabor::bannerWanted() { return S().bannerWanted; }

void AdLabor::OnAppStartCheck() {
  if (!hasInit()) return;
  ADTrader::inst()->Load(AdSceneName::SCN_INSERT_GAME_START);
}

void AdLabor::GameStartCheck(int32_t name) {
  if (AdAgent* agent = AdAgent::inst()) agent->lastJoinGame = name;
}

void AdLabor::OnTickerCheck() {
  if (!hasInit()) return;
  ADTrader* t = ADTrader::inst();
  if (!t->IsAvaiable(AdSceneName::SCN_INSERT_GAME_START)) t->Load(AdSceneName::SCN_INSERT_GAME_START);
  if (S().bannerWanted && !AnyBannerShowing()) {
    if (t->IsAvaiable(AdSceneName::SCN_BANNER))
      OnBannerPlaceShow(AdSceneName::SCN_BANNER);
    else
      t->Load(AdSceneName::SCN_BANNER);
  }
}

void AdLabor::OnVideoStateChange(bool avaiable) { app::Message::Send(app::MsgType::AD_VIDEO_STATE_CHANGE, avaiable); }

void AdLabor::CheckShowBanner() {
  if (!hasInit()) return;
  if (auto& check = calleeCheckShowBanner()) check();
}

void AdLabor::OnVideoClose() { S().lastVideoClose = ADUtil::Now(); }

void AdLabor::ItstJoinGame() {
  AdLaborState& s = S();
  if (!hasInit()) return;
  float now = ADUtil::Now();
  if (s.lastVideoClose > 0 && now - s.lastVideoClose < ITST_AFTER_VIDEO_SEC) return;
  ADTrader* t = ADTrader::inst();
  const std::string& scene = AdSceneName::SCN_INSERT_GAME_START;
  if (t->IsAvaiable(scene)) {
    ++s.cntItstShowed;
    t->Show(scene,
            ADExternalHandleDef::calleeVoid2Void([] { ADTrader::inst()->Load(AdSceneName::SCN_INSERT_GAME_START); }));
  } else {
    t->Load(scene);
  }
}

void AdLabor::CheckHitVideo() {
  if (!hasInit()) return;
  ADTrader::inst()->Load(AdSceneName::SCN_VIDEO_HINT);
}

void AdLabor::OnBannerPlaceShow(const std::string& sceneName) {
  S().bannerWanted = true;
  if (!hasInit()) return;
  ADTrader* t = ADTrader::inst();
  // The facade's ShowBanner only brings back banners already on screen; a
  // loaded banner first goes on screen through its scene.
  if (!AnyBannerShowing()) t->Show(sceneName);
  t->ShowBanner(sceneName);
}

void AdLabor::OnBannerPlaceLoad(const std::string& sceneName) {
  S().bannerWanted = true;
  if (!hasInit()) return;
  ADTrader::inst()->Load(sceneName);
}

void AdLabor::OnBannerPlaceClose() {
  S().bannerWanted = false;
  if (AdAgent* agent = AdAgent::inst())
    agent->CloseAllBanner();
  else
    ADUtil::CloseAllBanner();
}

// The units map mixes formats, so the cast to IBanner picks out those that can act as banners.
bool AdLabor::AnyBannerShowing() {
  for (auto& [code, unit] : ADUnitBase::units())
    if (dynamic_cast<IBanner*>(unit.get()) && unit->showing()) return true;
  return false;
}

}  // namespace Ad
