#pragma once
// Every window call of the race in one place: the gaming screen (level
// caption, tap to start, the finger's drag) and the settlement screen.

namespace runner {

struct LevelWindows {
  static void OpenGaming();
  static void CloseGaming();
  static void OpenSettle();
  // The gaming screen's horizontal drag offset (positive to the right); 0
  // when no finger is down or no gaming screen exists.
  static float GamingDeltaX();
  static bool gamingOpen();
  static bool settleOpen();
  // What the settlement screen's next button does: close it and build the next level.
  static void PressSettleNext();
  static void ResetClassState();
};

}  // namespace runner
