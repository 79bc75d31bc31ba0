/*
 * Drives the timer scheduler from the one registered instance and recognises the main thread by a
 * small per-thread number, handed out on a thread's first request.
 */
#include "game/app/Core.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/app/TimeManager.h"

namespace app {

// Ids start at 1, so the initial _mainThreadID of 0 matches no thread.
int32_t Core::CurrentThreadId() {
  static std::atomic<int32_t> next{1};
  thread_local int32_t id = next.fetch_add(1);
  return id;
}

bool Core::IsMainThread() const { return CurrentThreadId() == _mainThreadID.load(); }

void Core::OnCreate() {
  if (_inst && _inst.Get() != this) {
    engine::Destroy(&sceneObject());
    return;
  }
  _inst.Reset(this);
  engine::Scenes::KeepAlive(sceneObject());
  _mainThreadID = CurrentThreadId();
}

void Core::OnUpdate() {
  // Only the registered instance advances the timers; a second one would run them twice a frame.
  if (_inst.Get() != this) return;
  TimeManager::Update(engine::Time::deltaTime());
}

}  // namespace app
