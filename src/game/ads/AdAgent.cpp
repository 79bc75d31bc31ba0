#include "game/ads/AdAgent.h"

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/ads/ADTrader.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdCamera.h"
#include "game/ads/AdLabor.h"
#include "game/ads/RmtCfgDef.h"
#include "game/app/GlobalDef.h"
#include "game/app/VelMainThreadDispatcher.h"

namespace Ad {

namespace {
AdAgentState& S() { return engine::Context::Current().Get<AdAgentState>(); }
}  // namespace

app::Delegate<std::string()>& AdAgent::calleeFetchCountryCode() { return S().fetchCountryCode; }
ADExternalHandleDef::calleeCollectAD& AdAgent::calleeCollect() { return S().collect; }

AdAgent* AdAgent::inst() { return S().inst.Get(); }

void AdAgent::OnCreate() {
  if (S().inst.Get() && S().inst.Get() != this) {
    engine::Destroy(&sceneObject());
    return;
  }
  S().inst = engine::Ref<AdAgent>(this);
  engine::Scenes::KeepAlive(sceneObject());
}

void AdAgent::OnDestroy() {
  AdAgentState& s = S();
  if (s.inst.Get() == this) s.inst = engine::Ref<AdAgent>();
}

void AdAgent::OnUpdate() {
  if (S().inst.Get() != this) return;
  ADUtil::OnUpdate(static_cast<float>(engine::Time::realtimeSinceStartup()));
}

void AdAgent::InitAd() {
  if (_hasInit) return;
  ADUtilInitArgs a;
  a.rootObj = &sceneObject();
  a.rootMono = this;
  a.screenWidth = engine::Screen::width();
  a.screenHeight = engine::Screen::height();
  a.screenDpi = engine::Screen::dpi();
  auto& country = S().fetchCountryCode;
  a.countryCode = country ? country() : "";
  a.mainThread = [](std::function<void()> action) { app::VelMainThreadDispatcher::Enqueue(std::move(action)); };
  a.fetchMainCamera = ADExternalHandleDef::calleeFetchMainCamera(&AdCamera::FetchMainCamera);
  a.collect = S().collect;
  a.fetchFbBannerHolder = ADExternalHandleDef::calleeFetchFBBannerHolder(this, &AdAgent::FetchNativeBannerHolder);
  a.screenCutoutSize = app::GlobalDef::ScreenCutoutSize();
  a.standDpi = 160;
  a.bannerCreateHide = false;
  ADUtil::Init(a);

  ADUtil::calleeShowOnce4DailySave() = ADExternalHandleDef::calleeStr2Void(this, &AdAgent::ShowOnce4DailySave);
  ADUtil::calleeDailyShowCnt() = ADExternalHandleDef::calleeString2Int(this, &AdAgent::DailyShowCnt);
  ADUtil::calleeVideoStateChange() = ADExternalHandleDef::calleeBool2Void(&AdLabor::OnVideoStateChange);
  ADUtil::calleeNativeInterstitialTrap() =
      ADExternalHandleDef::calleeVoid2Bool(this, &AdAgent::NeedTrapNativeInterstitial);
  ADUtil::calleeNativeInterstitialCatchOnce() =
      ADExternalHandleDef::calleeVoid2Void(this, &AdAgent::OnNativeInterstitialCatchOnce);
  ADUtil::calleeLastGameName() = ADExternalHandleDef::calleeVoid2Int(this, &AdAgent::FetchLastGameName);

  ADTrader::inst()->InitAd();
  _hasInit = true;
  _initAdmobSec = static_cast<float>(engine::Time::realtimeSinceStartup());
  DeployAd();
  AdLabor::hasInit() = true;
}

void AdAgent::DeployAd() {
  std::string text;
  if (!RmtCfgDef::ReadAdDefaultCfg(text)) return;
  ADTrader::inst()->Deploy(text, RmtCfgDef::AD_CFG_RESOURCE);
}

void AdAgent::AppStart() {
  if (_isStart) return;
  // The flag is spent on the first call, even if AdLabor then returns early for lack of
  // initialisation.
  _isStart = true;
  AdLabor::OnAppStartCheck();
}

void AdAgent::CloseAllBanner() {
  ADUtil::CloseAllBanner();
  _fbNativeBannerHolder = nullptr;
}

// The daily counter is not kept in this game: daily-limited groups never
// reach their limit.
void AdAgent::ShowOnce4DailySave(const std::string&) {}
int32_t AdAgent::DailyShowCnt(const std::string&) { return 0; }

// A draw of 0.05 answers true, while 0.1 itself answers false.
bool AdAgent::NeedTrapNativeInterstitial() { return engine::Random::value() < 0.1f; }

}  // namespace Ad
