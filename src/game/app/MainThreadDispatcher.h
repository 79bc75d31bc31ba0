#pragma once
// A thread-safe queue of work for the main thread: any thread enqueues, the
// main thread drains it once per frame and runs the work in order. Work from
// one thread keeps its order; work from several threads runs in the order in
// which it was enqueued, as far as the threads' own ordering makes that
// order defined. Process-wide, and the one queue by which work reaches the
// main thread from elsewhere: VelMainThreadDispatcher hands work to it and
// drains it (the frame-budgeted CodePipeline is main-thread only).

#include <cstddef>
#include <functional>

namespace app {

class MainThreadDispatcher {
 public:
  // The process's queue. It stays outside the engine's context because other
  // threads reach it; it outlives every engine.
  static MainThreadDispatcher& Shared();

  // Any thread.
  void Enqueue(std::function<void()> action);
  // Main thread: runs what was queued before the call; work queued while it
  // runs waits for the next drain. A failing action is logged and the drain
  // goes on. Returns the number of actions run.
  size_t Drain();
  // Roughly how many actions wait (exact when no thread is enqueueing).
  size_t ApproxPending() const;

  // Drops everything queued (the serving behaviour does so when it starts,
  // so work left by an earlier session never runs in a new one).
  void Clear();

  MainThreadDispatcher();
  ~MainThreadDispatcher();
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

 private:
  struct Impl;
  Impl* _impl;
};

}  // namespace app
