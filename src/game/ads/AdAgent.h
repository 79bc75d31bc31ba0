#pragma once
// The behaviour of the boot scene that starts the ad layer once the native
// services are up: it hands the layer the screen metrics, the country, the
// main-thread dispatcher and the game's hooks, deploys the packed ad
// configuration and drives the ad clock every frame. It survives scene loads
// and destroys later duplicates.

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "game/ads/ADExternalHandleDef.h"

namespace Ad {

class IFBNativeBannerHolder;
class AdAgent;

// The agent of the session (the first one made; later duplicates give way to
// it) and the hooks the boot layer hands it.
struct AdAgentState {
  engine::Ref<AdAgent> inst;
  app::Delegate<std::string()> fetchCountryCode;
  ADExternalHandleDef::calleeCollectAD collect;
};

class AdAgent final : public engine::Behaviour {
 public:
  static AdAgent* inst();

  // Once per run; a second call changes nothing.
  void InitAd();
  void DeployAd();
  // The app-start rule, once.
  void AppStart();
  void CloseAllBanner();
  void SetNativeBannerHolder(IFBNativeBannerHolder* holder) { _fbNativeBannerHolder = holder; }
  bool hasInit() const { return _hasInit; }
  float initAdmobSec() const { return _initAdmobSec; }

  // --- hooks handed to the layer ---
  void ShowOnce4DailySave(const std::string& name);
  int32_t DailyShowCnt(const std::string& name);
  bool NeedTrapNativeInterstitial();
  void OnNativeInterstitialCatchOnce() {}
  int32_t FetchLastGameName() { return lastJoinGame; }
  IFBNativeBannerHolder* FetchNativeBannerHolder() { return _fbNativeBannerHolder; }

  int32_t lastJoinGame = 0;

  // What the boot layer supplies from the services facade; empty ones fall
  // back to no country and the layer's logging collector.
  static app::Delegate<std::string()>& calleeFetchCountryCode();
  static ADExternalHandleDef::calleeCollectAD& calleeCollect();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool _isStart = false;
  bool _hasInit = false;
  IFBNativeBannerHolder* _fbNativeBannerHolder = nullptr;
  float _initAdmobSec = 0;
};

}  // namespace Ad
