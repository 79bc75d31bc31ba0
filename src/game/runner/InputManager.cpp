#include "game/runner/InputManager.h"

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace runner {

namespace {
// The session's input behaviour (made on first use) and whether input is touch.
struct InputManagerState {
  engine::Ref<InputManager> live;
  bool isMobile = false;
};
engine::Ref<InputManager>& Live() { return engine::Context::Current().Get<InputManagerState>().live; }
}  // namespace

bool& InputManager::isMobile() { return engine::Context::Current().Get<InputManagerState>().isMobile; }

InputManager& InputManager::inst() {
  if (InputManager* m = Live().Get()) return *m;
  engine::SceneObject* obj = engine::SceneObject::Create("InputManager");
  engine::Scenes::KeepAlive(*obj);
  Live() = obj->AddComponent<InputManager>();
  return *Live();
}

void InputManager::OnUpdate() {
  auto fire = [](const TouchCallback& cb, engine::Vector2 p) {
    if (cb) cb(p);
  };
  if (engine::Context::Current().Get<InputManagerState>().isMobile) {
    if (engine::Input::touchCount() < 1) return;
    const engine::Touch t = engine::Input::GetTouch(0);
    switch (t.phase) {
      case engine::TouchPhase::Began:
        fire(onTouchBegin, t.position);
        break;
      case engine::TouchPhase::Moved:
        fire(onTouchMove, t.position);
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        fire(onTouchEnd, t.position);
        break;
      case engine::TouchPhase::Stationary:
        break;
    }
    return;
  }
  const engine::Vector2 mouse = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) fire(onTouchBegin, mouse);
  if (engine::Input::GetMouseButton(0)) fire(onTouchMove, mouse);
  if (engine::Input::GetMouseButtonUp(0)) fire(onTouchEnd, mouse);
}

}  // namespace runner
