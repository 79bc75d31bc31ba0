/*
 * One slot number under one mutex carries each frame across: Submit sets _pending and signals
 * _wake, Run draws it, puts -1 back and signals _done. Callers wait on _done, so at most one frame
 * is in flight. Start and Stop bracket the worker and wait on the same signal.
 */
#include "engine/render/RenderThread.h"

#include <pthread.h>

namespace engine {

bool RenderThread::Start(Hooks hooks) {
  Stop();
  _hooks = std::move(hooks);
  _quit = false;
  _pending = -1;
  _started = 0;
  _thread = std::thread([this] { Run(); });
  std::unique_lock lock(_mutex);
  _done.wait(lock, [this] { return _started != 0; });
  if (_started > 0) return true;
  lock.unlock();
  _thread.join();
  return false;
}

void RenderThread::Stop() {
  if (!_thread.joinable()) return;
  {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _pending < 0; });
    _quit = true;
  }
  _wake.notify_one();
  _thread.join();
}

void RenderThread::Submit(int slot) {
  {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _pending < 0; });
    _pending = slot;
  }
  _wake.notify_one();
}

void RenderThread::Wait() {
  std::unique_lock lock(_mutex);
  _done.wait(lock, [this] { return _pending < 0; });
}

void RenderThread::Run() {
  pthread_setname_np(pthread_self(), "render");
  const bool entered = _hooks.enter();
  {
    std::lock_guard lock(_mutex);
    _started = entered ? 1 : -1;
  }
  _done.notify_all();
  if (!entered) return;
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _pending >= 0 || _quit; });
    if (_pending < 0) break;
    const int slot = _pending;
    // _pending keeps its value while unlocked, which is what holds Submit, Wait and Stop back
    // until the draw ends.
    lock.unlock();
    _hooks.draw(slot);
    lock.lock();
    _pending = -1;
    _done.notify_all();
  }
  lock.unlock();
  _hooks.leave();
}

}  // namespace engine
