#include "game/app/VelMainThreadDispatcher.h"

#include <atomic>

#include "game/app/MainThreadDispatcher.h"

namespace app {

namespace {
engine::Ref<VelMainThreadDispatcher> g_inst;
// Read from any thread; set on the main thread when the behaviour starts and
// cleared when it goes. It points at the process-wide dispatcher, which
// outlives every behaviour, so a reader never touches freed memory.
std::atomic<MainThreadDispatcher*> g_taken{nullptr};
}  // namespace

VelMainThreadDispatcher* VelMainThreadDispatcher::inst() { return g_inst.Get(); }

void VelMainThreadDispatcher::Enqueue(std::function<void()> action) {
  MainThreadDispatcher* dispatcher = g_taken.load(std::memory_order_acquire);
  if (dispatcher == nullptr || !action) return;
  dispatcher->Enqueue(std::move(action));
}

void VelMainThreadDispatcher::OnCreate() { g_inst.Reset(this); }

void VelMainThreadDispatcher::OnStart() {
  _mainDispatcher = &MainThreadDispatcher::Shared();
  g_taken.store(_mainDispatcher, std::memory_order_release);
}

void VelMainThreadDispatcher::OnUpdate() {
  if (_mainDispatcher) _mainDispatcher->Drain();
}

void VelMainThreadDispatcher::OnDestroy() {
  if (g_inst.Get() != this) return;
  g_taken.store(nullptr, std::memory_order_release);
  g_inst.Reset();
}

}  // namespace app
