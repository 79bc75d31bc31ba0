#include "game/app/Core.h"

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/app/TimeManager.h"

namespace app {

namespace {
// The session's live core (the first one created; later duplicates go).
struct CoreState {
  engine::Ref<Core> live;
};
engine::Ref<Core>& Live() { return engine::Context::Current().Get<CoreState>().live; }
}  // namespace

Core* Core::inst() { return Live().Get(); }

// Ids start at 1, so the initial _mainThreadID of 0 matches no thread.
int32_t Core::CurrentThreadId() {
  // Thread ids for the whole process (an id names a thread, not a session).
  static std::atomic<int32_t> next{1};
  thread_local int32_t id = next.fetch_add(1);
  return id;
}

bool Core::IsMainThread() const { return CurrentThreadId() == _mainThreadID.load(); }

void Core::OnCreate() {
  if (Live() && Live().Get() != this) {
    engine::Destroy(&sceneObject());
    return;
  }
  Live().Reset(this);
  engine::Scenes::KeepAlive(sceneObject());
  _mainThreadID = CurrentThreadId();
}

void Core::OnUpdate() {
  if (Live().Get() != this) return;
  TimeManager::Update(engine::Time::deltaTime());
}

}  // namespace app
