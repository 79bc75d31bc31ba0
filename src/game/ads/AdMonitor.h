#pragma once
// What is on screen and when groups may show again. Group show cool-downs
// are keyed by their value in seconds: every group configured with the same
// cool-down shares one timer, so two 30-second groups never show within 30
// seconds of each other. All times are the ad clock. Main thread.

#include <map>

#include "engine/ClassState.h"
#include "game/ads/AdDefs.h"

namespace Ad {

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
  static void Reset();

  static inline engine::ClassField<int> VideoShowingCnt{0};
  static inline engine::ClassField<int> InterstitialShowingCnt{0};
  static inline engine::ClassField<float> LastVideoOpenSec{0.0f};
  static inline engine::ClassField<float> LastVideoCloseSec{0.0f};
  static inline engine::ClassField<float> LastItstOpenSec{0.0f};
  static inline engine::ClassField<float> LastItstCloseSec{0.0f};
  static int VideoShowedCnt() { return _totalCntVideo; }
  static int InterstitialShowedCnt() { return _totalCntInterstitial; }
  static int NativeShowedCnt() { return _totalCntNative; }

 private:
  static inline engine::ClassField<std::map<int, float>> _dictGlobalGroupLastShowSec;
  static inline engine::ClassField<int> _totalCntVideo{0};
  static inline engine::ClassField<int> _totalCntInterstitial{0};
  static inline engine::ClassField<int> _totalCntNative{0};
};

}  // namespace Ad
