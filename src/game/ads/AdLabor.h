#pragma once
// The game's ad rules: which scene to load or show when. Each rule does
// nothing until the ad layer has started, except the three that only record
// what the game did. Main thread.

#include <string>

#include "game/ads/ADExternalHandleDef.h"

namespace Ad {

// What the ad rules know of the session: whether the layer has started, the
// boot layer's banner hook, what the game did and what was shown.
struct AdLaborState {
  bool hasInit = false;
  ADExternalHandleDef::calleeVoid2Void checkShowBanner;
  bool gameOpBack = false;
  int cntVideoShowed = 0;
  int cntItstShowed = 0;
  int cntVideoShowedChecking = 0;
  float lastVideoClose = 0.0f;
  bool bannerWanted = false;
};

class AdLabor {
 public:
  // No interstitial this soon after a video closed.
  static inline const float ITST_AFTER_VIDEO_SEC = 60.0f;

  static void OnAppStartCheck();
  static void GameStartCheck(int32_t name);
  // Keeps the between-levels interstitial loaded, and a banner the
  // placeholder asked for on screen once one is ready.
  static void OnTickerCheck();
  static void OnVideoStateChange(bool avaiable);
  static void CheckShowBanner();
  static void CheckBack2MainItst() {}
  static void MayCauseGameBack();
  static void OnVideoClose();
  // Between levels: show the interstitial if one is ready and allowed.
  static void ItstJoinGame();
  static void CheckHitVideo();

  // The banner placeholder's requests: show the banner scene (a loaded banner
  // goes on screen, within its group's cool-down) or load it.
  static void OnBannerPlaceShow(const std::string& sceneName);
  static void OnBannerPlaceLoad(const std::string& sceneName);
  static void OnBannerPlaceClose();

  static bool& hasInit();
  static bool gameOpBack();
  static float lastVideoClose();
  static bool bannerWanted();

  // Queues the banner placeholder's show on the main-thread pipeline when
  // banners are on and the placeholder exists; set by the boot layer.
  static ADExternalHandleDef::calleeVoid2Void& calleeCheckShowBanner();

 private:
  static bool AnyBannerShowing();
};

}  // namespace Ad
