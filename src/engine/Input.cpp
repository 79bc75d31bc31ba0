#include "engine/Input.h"

#include <array>
#include <deque>
#include <variant>

#include "engine/ClassState.h"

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
using Event = std::variant<TouchEvent, MouseButtonEvent, MouseMoveEvent, KeyEvent>;

constexpr int kButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct InputState {
  std::deque<Event> pending;
  bool hasTouch = false;
  Touch touch;
  std::array<bool, kButtons> held{}, down{}, up{};
  Vector2 mouse{0, 0};
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  bool multiTouch = false;
};
InputState& st() {
  static engine::ClassField<InputState> s;
  return s.get();
}
bool ValidButton(int b) { return b >= 0 && b < kButtons; }
}  // namespace

int Input::touchCount() { return st().hasTouch ? 1 : 0; }
Touch Input::GetTouch(int index) { return index == 0 && st().hasTouch ? st().touch : Touch{}; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && st().down[static_cast<size_t>(b)]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && st().held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && st().up[static_cast<size_t>(b)]; }
Vector2 Input::mousePosition() { return st().mouse; }
bool Input::GetKeyDown(KeyCode k) { return st().keyDown[static_cast<size_t>(k)]; }
bool Input::GetKey(KeyCode k) { return st().keyHeld[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return st().keyUp[static_cast<size_t>(k)]; }
bool Input::multiTouchEnabled() { return st().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { st().multiTouch = on; }

float Input::GetAxisRaw(std::string_view axis) {
  auto held = [](KeyCode k) { return st().keyHeld[static_cast<size_t>(k)]; };
  float v = 0;
  if (axis == "Horizontal") {
    if (held(KeyCode::LeftArrow) || held(KeyCode::A)) v -= 1;
    if (held(KeyCode::RightArrow) || held(KeyCode::D)) v += 1;
  } else if (axis == "Vertical") {
    if (held(KeyCode::DownArrow) || held(KeyCode::S)) v -= 1;
    if (held(KeyCode::UpArrow) || held(KeyCode::W)) v += 1;
  }
  return v;
}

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
    s.touch.deltaPosition = {0, 0};
  }
  bool touchPhaseShown = false;
  while (!s.pending.empty()) {
    Event& e = s.pending.front();
    if (auto* t = std::get_if<TouchEvent>(&e)) {
      // Moves merge into the frame's touch; any other phase waits for a frame of its own.
      const bool isMove = t->phase == TouchPhase::Moved || t->phase == TouchPhase::Stationary;
      if (touchPhaseShown && !isMove) break;
      if (t->phase == TouchPhase::Began) {
        s.hasTouch = true;
        s.touch = Touch{t->finger, t->position, {0, 0}, TouchPhase::Began};
        touchPhaseShown = true;
      } else if (s.hasTouch) {
        s.touch.deltaPosition += t->position - s.touch.position;
        s.touch.position = t->position;
        if (isMove) {
          if (s.touch.phase != TouchPhase::Began) s.touch.phase = TouchPhase::Moved;
        } else {
          s.touch.phase = t->phase;
          touchPhaseShown = true;
        }
      }
    } else if (auto* m = std::get_if<MouseButtonEvent>(&e)) {
      const size_t b = static_cast<size_t>(m->button);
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
    }
    s.pending.pop_front();
  }
}

void Input::Reset() { st() = InputState{}; }

}  // namespace engine
