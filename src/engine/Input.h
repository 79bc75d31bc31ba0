#pragma once
// Input state for the current frame. The backend (or a test) pushes events;
// they are applied at the start of the next frame. A touch phase other than
// Moved is shown for one whole frame, so a tap is never lost.

#include <string_view>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // pixels, origin at the bottom left
  Vector2 deltaPosition{0, 0};  // since the last frame
  TouchPhase phase = TouchPhase::Ended;
};

enum class KeyCode {
  None,
  Escape,
  Return,
  Space,
  Backspace,
  Tab,
  BackQuote,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  A,
  D,
  S,
  W,
  F1,
  F2,
  F3,
  F4,
  F11,
  P,
  // Game-controller buttons (any controller; SDL's standard layout).
  PadA,
  PadB,
  PadStart,
  PadLeft,
  PadRight,
  Count
};

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Takes a key for the rest of the frame: later readers see it neither held,
  // pressed nor released, so a tool drawn over the game can claim a key (the
  // back key closing a console) before the game's own handling sees it.
  static void UseKey(KeyCode key);
  // "Horizontal" (left/right arrows, A/D, the pad's d-pad, then its left stick)
  // and "Vertical" (up/down arrows, W/S): -1, 0 or 1 for keys, the stick's
  // own value past its dead zone.
  static float GetAxisRaw(std::string_view axis);
  // "Horizontal" as a finger would give it: held keys ramp up from 0 at
  // keyRampPerSecond instead of jumping to full, letting go (or turning to
  // the other side) starts from 0 again at once, and a stick is analogue
  // already. Every steering source in one value, -1 to 1.
  static float GetAxis(std::string_view axis);
  static constexpr float keyRampPerSecond = 6.0f;
  static constexpr float stickDeadZone = 0.25f;
  // Virtual buttons over keyboard and pad: "Submit" (Space, Enter, pad A: the
  // tap), "Cancel" (Escape, pad B: back), "Pause" (P, pad Start).
  static bool GetButtonDown(std::string_view button);
  static bool GetButton(std::string_view button);
  // A text field over the game (the debug console) is typing: the keyboard
  // leaves the axes and virtual buttons alone (controllers still count), so
  // typing "p" pauses nothing. GetKey and friends still see every key.
  static void ClaimKeyboard(bool claimed);
  static bool keyboardClaimed();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);

  // --- feeding (backend, tests) ---
  static void PushTouch(TouchPhase phase, Vector2 position, int fingerId = 0);
  static void PushMouseButton(int button, bool down);
  static void PushMousePosition(Vector2 position);
  static void PushKey(KeyCode key, bool down);
  // The left stick's x, -1 (left) to 1 (right).
  static void PushPadStick(float x);
  // A controller went away: its buttons and stick let go.
  static void ReleasePad();

  // Applies pushed events for the new frame (called by the engine).
  static void BeginFrame();
};

}  // namespace engine
