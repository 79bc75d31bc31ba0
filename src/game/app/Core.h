#pragma once
// The core of the boot scene: keeps the timer scheduler running every frame
// and knows the engine's main thread. Survives scene loads; later duplicates
// destroy themselves.

#include <atomic>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"

namespace app {

class Core final : public engine::Behaviour {
 public:
  // The live core of the session (null before creation and after destruction).
  static Core* inst();
  // An id of the thread that created the core (the engine's main thread).
  int32_t mainThreadID() const { return _mainThreadID; }
  void SetMainThreadID(int32_t id) { _mainThreadID = id; }
  // Whether the calling thread is the one that created the core.
  bool IsMainThread() const;
  // The id this process gives to the calling thread.
  static int32_t CurrentThreadId();

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  std::atomic<int32_t> _mainThreadID{0};
};

}  // namespace app
