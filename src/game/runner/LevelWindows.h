#pragma once
// Every window call of the race in one place: the gaming screen (level
// caption, tap to start, the finger's drag), the settlement screen and the
// fail panel after a fall.

#include <functional>

namespace toolkit {
class UIObject;
}

namespace runner {

struct LevelWindows {
  // What the race reads of the gaming and settlement screens. The screens
  // live in a layer above the race, so they install these at start-up; an
  // empty hook answers as if the screen did not exist.
  struct Screens {
    std::function<bool()> gamingExists;
    std::function<float()> gamingDeltaX;
    std::function<bool()> settleExists;
    std::function<bool()> settleNextShown;
    std::function<toolkit::UIObject*()> settleNextButton;
    std::function<bool()> failExists;
    // The fail panel's retry button, null while it is not shown.
    std::function<toolkit::UIObject*()> failRetryButton;
  };
  // The hooks installed for the session.
  static Screens& screens();

  static void OpenGaming();
  static void CloseGaming();
  static void OpenSettle();
  // The fail panel; false (nothing opened) when the game has none.
  static bool OpenFail();
  // Closes the fail panel when it is open (a level built from elsewhere, a jump).
  static void CloseFail();
  static bool failOpen();
  static bool failRetryShown();
  // Presses the fail panel's retry button as a finger would.
  static void PressFailRetry();
  // The gaming screen's horizontal drag offset (positive to the right); 0
  // when no finger is down or no gaming screen exists.
  static float GamingDeltaX();
  static bool gamingOpen();
  // Neither open nor in a transition: the gaming screen can be opened afresh.
  static bool gamingClosed();
  static bool settleOpen();
  // Whether the settlement screen shows its next button (a second after it opened).
  static bool settleNextShown();
  // Presses the settlement screen's next button as a finger would: a tap at
  // the button's place on the screen.
  static void PressSettleNext();
  // Taps the screen at a design position (720 x 1280, origin top left).
  static void TapDesign(float x, float y);
};

}  // namespace runner
