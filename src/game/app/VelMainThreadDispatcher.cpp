#include "game/app/VelMainThreadDispatcher.h"

#include <atomic>

#include "game/app/MainThreadDispatcher.h"

namespace app {

namespace {
// Read from any thread, so it is a plain atomic rather than session state:
// set on the main thread when the serving behaviour starts and cleared when
// it goes (an engine that ends destroys it, so a new session starts with it
// cleared). It points at the process-wide dispatcher, which outlives every
// behaviour, so a reader never touches freed memory.
std::atomic<MainThreadDispatcher*> g_taken{nullptr};
}  // namespace

void VelMainThreadDispatcher::Enqueue(std::function<void()> action) {
  MainThreadDispatcher* dispatcher = g_taken.load(std::memory_order_acquire);
  if (dispatcher == nullptr || !action) return;
  dispatcher->Enqueue(std::move(action));
}

void VelMainThreadDispatcher::OnCreate() {
  // A copy beside a live instance never serves; the live one keeps the queue.
  if (*_inst) return;
  _inst.get().Reset(this);
}

void VelMainThreadDispatcher::OnStart() {
  if (!IsServing()) return;
  _mainDispatcher = &MainThreadDispatcher::Shared();
  // Nothing was taken before this point (Enqueue dropped it); what is still
  // queued was left by an earlier session and is not run in this one.
  _mainDispatcher->Clear();
  g_taken.store(_mainDispatcher, std::memory_order_release);
}

void VelMainThreadDispatcher::OnUpdate() {
  if (_mainDispatcher && IsServing()) _mainDispatcher->Drain();
}

void VelMainThreadDispatcher::OnDestroy() {
  if (!IsServing()) return;
  g_taken.store(nullptr, std::memory_order_release);
  _inst.get().Reset();
}

}  // namespace app
