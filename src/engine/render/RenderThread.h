#pragma once
// A thread that draws frames handed to it, one at a time and in order, so the
// scene's thread can build the next frame while this one is drawn. It owns
// the GL context while it runs: `enter` makes the context current on it (and
// may refuse, for drivers that keep a context on the thread that made it),
// `draw` draws one frame slot, `leave` lets the context go before it ends.
// Frame slots are the caller's: a slot handed over is the thread's until
// Wait() or the next Submit() returns.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class RenderThread {
 public:
  struct Hooks {
    std::function<bool()> enter;
    std::function<void(int slot)> draw;
    std::function<void()> leave;
  };

  RenderThread() = default;
  RenderThread(const RenderThread&) = delete;
  RenderThread& operator=(const RenderThread&) = delete;
  ~RenderThread() { Stop(); }

  // Starts the thread and waits for `enter` on it; false, with no thread left
  // running, when it refuses.
  bool Start(Hooks hooks);
  // Waits for the last frame handed over to be drawn, then ends the thread.
  void Stop();
  bool running() const { return _thread.joinable(); }

  // Hands over a frame slot once the frame before it is drawn (waiting for
  // that), and returns while this one is drawn.
  void Submit(int slot);
  // Waits until the frame handed over last is drawn.
  void Wait();

 private:
  void Run();

  Hooks _hooks;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _wake;  // a frame or the end arrived
  std::condition_variable _done;  // a frame was drawn, or the thread started
  int _pending = -1;              // the slot being drawn, -1 when idle
  bool _quit = false;
  int _started = 0;  // 1 once `enter` succeeded, -1 when it refused
};

}  // namespace engine
