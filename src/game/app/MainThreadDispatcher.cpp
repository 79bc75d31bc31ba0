/*
 * Collects actions from any thread in a lock-free queue and runs them on the thread that drains
 * it. Enqueue stamps each action with a shared sequence number; Drain empties the queue into a
 * batch, sorts it by that number and runs it, logging exceptions so that the remaining actions
 * still run.
 */
#include "game/app/MainThreadDispatcher.h"

#include <concurrentqueue/concurrentqueue.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/Log.h"

namespace app {

namespace {
struct Item {
  uint64_t sequence = 0;
  std::function<void()> action;
};
}  // namespace

struct MainThreadDispatcher::Impl {
  moodycamel::ConcurrentQueue<Item> queue;
  // The queue keeps order per producing thread only; a global sequence
  // number restores the order between threads within one drain.
  std::atomic<uint64_t> nextSequence{0};
  std::vector<Item> batch;
};

MainThreadDispatcher& MainThreadDispatcher::Shared() {
  static MainThreadDispatcher s_shared;
  return s_shared;
}

MainThreadDispatcher::MainThreadDispatcher() : _impl(new Impl) {}
MainThreadDispatcher::~MainThreadDispatcher() { delete _impl; }

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  // Numbering and queueing are two separate steps, so an action numbered 5 can arrive after 6 has
  // already been drained; it then runs in a later drain.
  Item item{_impl->nextSequence.fetch_add(1, std::memory_order_acq_rel), std::move(action)};
  _impl->queue.enqueue(std::move(item));
}

size_t MainThreadDispatcher::Drain() {
  std::vector<Item>& batch = _impl->batch;
  batch.clear();
  Item item;
  while (_impl->queue.try_dequeue(item)) batch.push_back(std::move(item));
  std::sort(batch.begin(), batch.end(), [](const Item& a, const Item& b) { return a.sequence < b.sequence; });
  // Running may enqueue more (even re-entrantly drain); work on a private copy.
  std::vector<Item> run = std::move(batch);
  // A moved-from vector has unspecified contents, so it is cleared before an action can re-enter
  // Drain and fill it again.
  batch.clear();
  for (Item& it : run) {
    try {
      it.action();
    } catch (const std::exception& e) {
      engine::Log::Error(fmt::format("@VelMainThreadDispatcher action failed: {}", e.what()));
    } catch (...) {
      engine::Log::Error("@VelMainThreadDispatcher action failed: unknown exception");
    }
  }
  // Failed actions are counted as well.
  return run.size();
}

size_t MainThreadDispatcher::ApproxPending() const { return _impl->queue.size_approx(); }

void MainThreadDispatcher::Clear() {
  Item item;
  // Pending actions are discarded without running, and the sequence counter carries on from where
  // it was.
  while (_impl->queue.try_dequeue(item)) {
  }
}

}  // namespace app
