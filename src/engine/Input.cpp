#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>
#include <vector>

#include "engine/Context.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct TouchEvent {
  TouchPhase phase;
  Vector2 position;
  int finger;
};
struct MouseButtonEvent {
  int button;
  bool down;
};
struct MouseMoveEvent {
  Vector2 position;
};
struct KeyEvent {
  KeyCode key;
  bool down;
};
struct StickEvent {
  float x;
};
using Event = std::variant<TouchEvent, MouseButtonEvent, MouseMoveEvent, KeyEvent, StickEvent>;

constexpr int kButtons = 3;
// Count comes last in KeyCode, so its value is the number of slots the key arrays need. A key
// added after it would index past their end.
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct InputState {
  // Events not yet applied, oldest first; a vector keeps its storage, so a
  // steady stream of events allocates nothing.
  std::vector<Event> pending;
  bool hasTouch = false;
  Touch touch;
  // held lasts until a release arrives; down and up mark changes and live for one frame.
  std::array<bool, kButtons> held{}, down{}, up{};
  Vector2 mouse{0, 0};
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  bool multiTouch = false;
  float stickX = 0;   // raw, -1 to 1
  float keyAxis = 0;  // the ramped keys of "Horizontal"
  bool keyboardClaimed = false;
};
// Events waiting, the touch, buttons, keys and axes of this frame (in the
// engine's context).
InputState& st() { return Context::Current().Get<InputState>(); }
bool ValidButton(int b) { return b >= 0 && b < kButtons; }
bool Held(KeyCode k) { return st().keyHeld[static_cast<size_t>(k)]; }
bool IsPadKey(KeyCode k) { return k >= KeyCode::PadA && k <= KeyCode::PadRight; }
// A key as the axes and virtual buttons see it: none while a text field types.
bool Counts(KeyCode k) { return k != KeyCode::None && (IsPadKey(k) || !st().keyboardClaimed); }
bool Steers(KeyCode k) { return Counts(k) && Held(k); }

// Left and right of the keyboard and the d-pad: -1, 0 or 1.
float KeysHorizontal() {
  float v = 0;
  // Pad keys are read without Steers because they count even while the keyboard is claimed. Left
  // and right held together cancel to 0.
  if (Steers(KeyCode::LeftArrow) || Steers(KeyCode::A) || Held(KeyCode::PadLeft)) v -= 1;
  if (Steers(KeyCode::RightArrow) || Steers(KeyCode::D) || Held(KeyCode::PadRight)) v += 1;
  return v;
}

// The stick past its dead zone, rescaled so the edge of the zone is 0.
float StickHorizontal() {
  const float x = std::clamp(st().stickX, -1.0f, 1.0f);
  const float mag = std::fabs(x);
  // Without the rescaling below, the value would jump from 0 to 0.25 at the zone's edge. With it,
  // a raw -0.625 gives (0.625 - 0.25) / 0.75 = 0.5, and copysign makes that -0.5.
  if (mag < Input::stickDeadZone) return 0;
  return std::copysign((mag - Input::stickDeadZone) / (1.0f - Input::stickDeadZone), x);
}

struct ButtonKeys {
  std::string_view name;
  std::array<KeyCode, 3> keys;
};
// Shorter rows are filled up with None, which Counts turns away.
constexpr std::array<ButtonKeys, 3> kButtonsByName{{
    {"Submit", {KeyCode::Space, KeyCode::Return, KeyCode::PadA}},
    {"Cancel", {KeyCode::Escape, KeyCode::PadB, KeyCode::None}},
    {"Pause", {KeyCode::P, KeyCode::PadStart, KeyCode::None}},
}};
const ButtonKeys* FindButton(std::string_view name) {
  for (const ButtonKeys& b : kButtonsByName)
    if (b.name == name) return &b;
  return nullptr;
}
}  // namespace

int Input::touchCount() { return st().hasTouch ? 1 : 0; }
// With no touch, or an index other than 0, the caller gets a default Touch, whose phase is Ended.
Touch Input::GetTouch(int index) { return index == 0 && st().hasTouch ? st().touch : Touch{}; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && st().down[static_cast<size_t>(b)]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && st().held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && st().up[static_cast<size_t>(b)]; }
Vector2 Input::mousePosition() { return st().mouse; }
bool Input::GetKeyDown(KeyCode k) { return st().keyDown[static_cast<size_t>(k)]; }
bool Input::GetKey(KeyCode k) { return st().keyHeld[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return st().keyUp[static_cast<size_t>(k)]; }
// BeginFrame compares events with keyHeld, so after this the key's release sets no keyUp, and a
// further down event counts as a new press.
void Input::UseKey(KeyCode k) {
  if (k == KeyCode::None || k == KeyCode::Count) return;
  const auto i = static_cast<size_t>(k);
  st().keyHeld[i] = st().keyDown[i] = st().keyUp[i] = false;
}
bool Input::multiTouchEnabled() { return st().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { st().multiTouch = on; }

float Input::GetAxisRaw(std::string_view axis) {
  float v = 0;
  if (axis == "Horizontal") {
    v = KeysHorizontal();
    // The stick is asked only when the keys give 0, which includes left and right cancelling out.
    if (v == 0) v = StickHorizontal();
  } else if (axis == "Vertical") {
    if (Steers(KeyCode::DownArrow) || Steers(KeyCode::S)) v -= 1;
    if (Steers(KeyCode::UpArrow) || Steers(KeyCode::W)) v += 1;
  }
  return v;
}

float Input::GetAxis(std::string_view axis) {
  if (axis != "Horizontal") return GetAxisRaw(axis);
  const float keys = st().keyAxis, stick = StickHorizontal();
  // The stronger source wins whatever its direction; on a tie the keys do.
  return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

bool Input::GetButtonDown(std::string_view button) {
  const ButtonKeys* b = FindButton(button);
  return b && std::any_of(b->keys.begin(), b->keys.end(), [](KeyCode k) { return Counts(k) && GetKeyDown(k); });
}

bool Input::GetButton(std::string_view button) {
  const ButtonKeys* b = FindButton(button);
  return b && std::any_of(b->keys.begin(), b->keys.end(), [](KeyCode k) { return Counts(k) && GetKey(k); });
}

void Input::ClaimKeyboard(bool claimed) { st().keyboardClaimed = claimed; }
bool Input::keyboardClaimed() { return st().keyboardClaimed; }

void Input::PushTouch(TouchPhase phase, Vector2 position, int fingerId) {
  // Only the first finger counts while multi-touch is off.
  if (!st().multiTouch && fingerId != 0) return;
  st().pending.push_back(TouchEvent{phase, position, fingerId});
}
void Input::PushMouseButton(int button, bool down) {
  if (ValidButton(button)) st().pending.push_back(MouseButtonEvent{button, down});
}
void Input::PushMousePosition(Vector2 position) { st().pending.push_back(MouseMoveEvent{position}); }
void Input::PushKey(KeyCode key, bool down) {
  if (key != KeyCode::None && key != KeyCode::Count) st().pending.push_back(KeyEvent{key, down});
}

void Input::PushPadStick(float x) { st().pending.push_back(StickEvent{x}); }

void Input::ReleasePad() {
  // The releases go through the queue like real ones, so a held button still reports its keyUp.
  // Buttons that weren't held report nothing.
  for (KeyCode k : {KeyCode::PadA, KeyCode::PadB, KeyCode::PadStart, KeyCode::PadLeft, KeyCode::PadRight})
    PushKey(k, false);
  PushPadStick(0);
}

void Input::BeginFrame() {
  auto& s = st();
  s.down.fill(false);
  s.up.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  // Last frame's touch moves on: an ended touch disappears, a begun or moved one rests.
  if (s.hasTouch) {
    if (s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled)
      s.hasTouch = false;
    else
      s.touch.phase = TouchPhase::Stationary;
    // Must be zeroed here, since each move below adds to it.
    s.touch.deltaPosition = {0, 0};
  }
  bool touchPhaseShown = false;
  size_t used = 0;
  for (; used < s.pending.size(); ++used) {
    Event& e = s.pending[used];
    if (auto* t = std::get_if<TouchEvent>(&e)) {
      // Moves merge into the frame's touch; any other phase waits for a frame of its own.
      const bool isMove = t->phase == TouchPhase::Moved || t->phase == TouchPhase::Stationary;
      // Stops instead of skipping, so later key and mouse events wait too and keep their order.
      // Began, Moved and Ended pushed together show Began at the moved position in this frame and
      // Ended in the next.
      if (touchPhaseShown && !isMove) break;
      if (t->phase == TouchPhase::Began) {
        s.hasTouch = true;
        s.touch = Touch{t->finger, t->position, {0, 0}, TouchPhase::Began};
        touchPhaseShown = true;
      } else if (s.hasTouch) {
        // Adds up, so moves from x 10 to 14 to 19 within one frame give a delta of 9.
        s.touch.deltaPosition += t->position - s.touch.position;
        s.touch.position = t->position;
        if (isMove) {
          // A touch that began in this frame stays Began, or readers would miss its start.
          if (s.touch.phase != TouchPhase::Began) s.touch.phase = TouchPhase::Moved;
        } else {
          s.touch.phase = t->phase;
          touchPhaseShown = true;
        }
      }
    } else if (auto* m = std::get_if<MouseButtonEvent>(&e)) {
      const size_t b = static_cast<size_t>(m->button);
      // Only a change against held counts, so a repeated down event is no second press. A press
      // and release within one frame set both down and up and leave held false.
      if (m->down && !s.held[b]) s.down[b] = true;
      if (!m->down && s.held[b]) s.up[b] = true;
      s.held[b] = m->down;
    } else if (auto* mv = std::get_if<MouseMoveEvent>(&e)) {
      s.mouse = mv->position;
    } else if (auto* k = std::get_if<KeyEvent>(&e)) {
      const size_t i = static_cast<size_t>(k->key);
      if (k->down && !s.keyHeld[i]) s.keyDown[i] = true;
      if (!k->down && s.keyHeld[i]) s.keyUp[i] = true;
      s.keyHeld[i] = k->down;
    } else if (auto* p = std::get_if<StickEvent>(&e)) {
      // clamp would let NaN through, so a value that isn't finite becomes 0.
      s.stickX = std::isfinite(p->x) ? std::clamp(p->x, -1.0f, 1.0f) : 0.0f;
    }
  }
  // Events behind a break stay at the front of the queue for the next frame.
  s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(used));
  // The keys' ramp: a finger moving off its touch-down point, not a jump.
  // Letting go, or turning to the other side, starts again from the middle.
  const float target = KeysHorizontal();
  // A negative product means that the keys now point against the ramp.
  if (target == 0 || target * s.keyAxis < 0) s.keyAxis = 0;
  // At 6 per second, a frame of 1/60 s adds 0.1, so full deflection takes ten frames.
  if (target != 0)
    s.keyAxis = std::clamp(s.keyAxis + target * keyRampPerSecond * Time::unscaledDeltaTime(), -1.0f, 1.0f);
}

}  // namespace engine
