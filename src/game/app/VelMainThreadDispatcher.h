#pragma once
// The way into the main thread from other threads (native service answers,
// ad network reports). A behaviour of the start-up scene: once it has
// started, Enqueue hands work to the process-wide main-thread dispatcher (the
// one thread-safe queue of work for the main thread), which this behaviour
// drains every frame. Place it on an object that survives scene loads, so
// work keeps flowing during play.
//
// One instance serves the process: a copy created while another is alive (a
// boot scene loaded a second time) stays inert, so the live one keeps taking
// work when the copy goes.

#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"

namespace app {

class MainThreadDispatcher;

class VelMainThreadDispatcher final : public engine::Behaviour {
 public:
  // The live instance (null before creation and after destruction).
  static VelMainThreadDispatcher* inst();

  // Any thread. Dropped silently before the behaviour has started or after it is gone.
  static void Enqueue(std::function<void()> action);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool IsServing() { return inst() == this; }

  MainThreadDispatcher* _mainDispatcher = nullptr;
};

}  // namespace app
