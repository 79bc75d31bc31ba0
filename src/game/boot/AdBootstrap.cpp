#include "game/boot/AdBootstrap.h"

#include "engine/Context.h"
#include "engine/Registry.h"
#include "game/ads/ADTrader.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdAgent.h"
#include "game/ads/AdLabor.h"
#include "game/ads/AdTypes.h"
#include "game/ads/SimAdUnit.h"
#include "game/app/CodePipeline.h"
#include "game/app/Message.h"
#include "game/app/TimeManager.h"
#include "game/screens/UIBannerPlaceHolder.h"
#include "game/services/AnalysticsUtil.h"
#include "game/services/ThirdInit.h"
#include "game/services/ThirdSDK.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/WindowManager.h"

namespace boot {

namespace {
// The settlement screen opens on the same message; the card goes over it.
constexpr float kItstAfterLevelEndSec = 0.2f;

// Whether the session runs the simulated network.
struct AdBootState {
  bool simAds = false;
};
AdBootState& S() { return engine::Context::Current().Get<AdBootState>(); }
}  // namespace

bool AdBootstrap::simAds() { return S().simAds; }

void AdBootstrap::EnableSimAds(const Ad::SimAdSettings& settings) {
  S().simAds = true;
  Ad::SimAdNetwork::Enable(settings);
  Ad::SimAdUnit::calleeBannerParent() = []() -> toolkit::UIComponent* {
    return UI::Preload::UIBannerPlaceHolder::inst();
  };
}

void AdBootstrap::OnStart() {
  using UI::Preload::BannerAdHooks;
  BannerAdHooks::isAvailable() = [](const std::string& s) { return Ad::ADTrader::inst()->IsAvaiable(s); };
  BannerAdHooks::showBanner() = [](const std::string& s) { Ad::AdLabor::OnBannerPlaceShow(s); };
  BannerAdHooks::load() = [](const std::string& s) { Ad::AdLabor::OnBannerPlaceLoad(s); };
  BannerAdHooks::closeAllBanner() = [] { Ad::AdLabor::OnBannerPlaceClose(); };
  Ad::AdLabor::calleeCheckShowBanner() = Ad::ADExternalHandleDef::calleeVoid2Void([] {
    if (!ui::ABConfig::USE_BANNER() || !UI::Preload::UIBannerPlaceHolder::inst()) return;
    app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid([] {
      if (UI::Preload::UIBannerPlaceHolder::inst()) UI::Preload::UIBannerPlaceHolder::inst()->ShowBanner();
    }));
  });
  app::Message::AddListener(app::MsgType::FRANK_FINAL, app::EventListener(this, &AdBootstrap::OnLevelEnd));

  // The ad layer starts when the services chain reaches it, with the
  // services' country and the analytics collector.
  Ad::AdAgent::calleeFetchCountryCode() =
      app::Delegate<std::string()>([] { return ThirdSdk::ThirdSDK::inst().GetCurCountryCode(); });
  Ad::AdAgent::calleeCollect() = Ad::ADExternalHandleDef::calleeCollectAD(&services::AnalysticsUtil::CollectAD);
  services::ThirdInit::calleeInitAd() = [] {
    if (Ad::AdAgent* agent = Ad::AdAgent::inst()) {
      agent->InitAd();
      Ad::ADUtil::calleeMainTicker().emplace_back(&Ad::AdLabor::OnTickerCheck);
    }
  };
  services::ThirdInit::calleeAppStart() = [] {
    if (Ad::AdAgent* agent = Ad::AdAgent::inst()) agent->AppStart();
  };
}

void AdBootstrap::OnUpdate() {
  if (!S().simAds || _bannerAsked) return;
  // The banner holder needs the UI package, which the first frame loads.
  if (!_rootOpened && ui::WindowManager::IsOpened(ui::WindowId::PRELOAD)) {
    _rootOpened = true;
    ui::WindowManager::Open(ui::WindowId::FULL_ROOT);
  }
  if (UI::Preload::UIBannerPlaceHolder::inst()) {
    _bannerAsked = true;
    Ad::AdLabor::CheckShowBanner();
  }
}

void AdBootstrap::OnDestroy() {
  // Only this listener is bound to the object, so it must be removed before the object goes. The
  // static hooks capture nothing and stay installed. The listener is built from the same object
  // and method as in OnStart so that it matches.
  app::Message::RemoveListener(app::MsgType::FRANK_FINAL, app::EventListener(this, &AdBootstrap::OnLevelEnd));
}

void AdBootstrap::OnLevelEnd(const std::any&) {
  // The timer gets a static function, so it does not depend on this component still existing when
  // the delay ends.
  app::TimeManager::Add(kItstAfterLevelEndSec, app::DelegateDef::calleeVoid(&Ad::AdLabor::ItstJoinGame));
}

// Registers the ad layer's own types together with this component, so one call covers both.
void RegisterAdBootTypes() {
  Ad::RegisterAdTypes();
  engine::Registry::RegisterComponent<AdBootstrap>("AdBootstrap");
}

}  // namespace boot
