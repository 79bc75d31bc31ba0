#pragma once
// What is on screen and when groups may show again. Group show cool-downs
// are keyed by their value in seconds: every group configured with the same
// cool-down shares one timer, so two 30-second groups never show within 30
// seconds of each other. All times are the ad clock. Main thread.

#include <map>

#include "game/ads/AdDefs.h"

namespace Ad {

// What the monitor knows of the session: the ads on screen and when each kind
// last opened and closed, the shown totals, and the group cool-down timers by
// value in seconds.
struct AdMonitorState {
  int videoShowingCnt = 0;
  int interstitialShowingCnt = 0;
  float lastVideoOpenSec = 0.0f;
  float lastVideoCloseSec = 0.0f;
  float lastItstOpenSec = 0.0f;
  float lastItstCloseSec = 0.0f;
  std::map<int, float> globalGroupLastShowSec;
  int totalCntVideo = 0;
  int totalCntInterstitial = 0;
  int totalCntNative = 0;
};

class AdMonitor {
 public:
  // --- group cool-downs (values below 1 second are ignored) ---
  // At deployment: as if the group had last shown at ad-clock time itvSec.
  static void OnGroupInit(int itvSec);
  static void OnGroupShow(int itvSec);
  static void OnGroupClose(int itvSec);
  static bool InGlobalGroupShowCD(int itvSec);
  // Every timer starts at t, or now when t is -1.
  static void SetGlobalGroupShowSec(float startupTimeInSec);

  // --- on-screen counts ---
  static void OnUnitShow(AD_TYPE type);
  static void OnUnitClose(AD_TYPE type);

  static int& VideoShowingCnt();
  static int& InterstitialShowingCnt();
  static float& LastVideoOpenSec();
  static float& LastVideoCloseSec();
  static float& LastItstOpenSec();
  static float& LastItstCloseSec();
  static int VideoShowedCnt();
  static int InterstitialShowedCnt();
  static int NativeShowedCnt();
};

}  // namespace Ad
