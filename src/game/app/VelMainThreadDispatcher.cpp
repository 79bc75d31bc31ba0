#include "game/app/VelMainThreadDispatcher.h"

#include <atomic>

#include "engine/Context.h"
#include "game/app/MainThreadDispatcher.h"

namespace app {

namespace {
// The serving instance of the session (main thread only).
struct DispatcherState {
  engine::Ref<VelMainThreadDispatcher> serving;
};
engine::Ref<VelMainThreadDispatcher>& Serving() { return engine::Context::Current().Get<DispatcherState>().serving; }

// The queue work goes to while an instance serves. Read from any thread, so
// it stays out of the context and is atomic: set on the main thread when the
// serving behaviour starts and cleared when it goes (an engine that ends
// destroys it, so a new session starts with it cleared). It points at the
// process-wide dispatcher, which outlives every behaviour, so a reader never
// touches freed memory.
std::atomic<MainThreadDispatcher*> takenByServing{nullptr};
}  // namespace

VelMainThreadDispatcher* VelMainThreadDispatcher::inst() { return Serving().Get(); }

void VelMainThreadDispatcher::Enqueue(std::function<void()> action) {
  MainThreadDispatcher* dispatcher = takenByServing.load(std::memory_order_acquire);
  if (dispatcher == nullptr || !action) return;
  dispatcher->Enqueue(std::move(action));
}

void VelMainThreadDispatcher::OnCreate() {
  // A copy beside a live instance never serves; the live one keeps the queue.
  if (Serving()) return;
  Serving().Reset(this);
}

void VelMainThreadDispatcher::OnStart() {
  if (!IsServing()) return;
  _mainDispatcher = &MainThreadDispatcher::Shared();
  // Nothing was taken before this point (Enqueue dropped it); what is still
  // queued was left by an earlier session and is not run in this one.
  _mainDispatcher->Clear();
  takenByServing.store(_mainDispatcher, std::memory_order_release);
}

void VelMainThreadDispatcher::OnUpdate() {
  if (_mainDispatcher && IsServing()) _mainDispatcher->Drain();
}

void VelMainThreadDispatcher::OnDestroy() {
  if (!IsServing()) return;
  takenByServing.store(nullptr, std::memory_order_release);
  Serving().Reset();
}

}  // namespace app
