#pragma once
// A frame-budgeted queue of callbacks on the main thread: callers push, and
// once per frame the pump runs them in push order until 16 ms of real time
// have gone by in that frame (on the application clock's real time). Spreads
// start-up and flush work over frames. Main thread only: work from other
// threads comes in through the main-thread dispatcher.

#include <cstddef>

#include "game/app/DelegateDef.h"

namespace app {

class CodePipeline {
 public:
  // Real-time budget per frame, in seconds.
  static constexpr float PROCESS_DUR_SEC = 0.016f;

  // Appends; nothing runs until the next pump.
  static void Push4Invoke(const DelegateDef::calleeVoid& callee);
  // The per-frame pump: notes the frame's start on the real-time clock, then
  // runs ProcessPopCallee.
  static void OnMainThreadUpdate();
  // Runs queued callbacks while the budget lasts. The budget is checked only
  // between callbacks, so one slow callback can overrun it. A callback leaves
  // the queue before it runs; one that throws is logged and lost, and the
  // rest wait for the next frame.
  static void ProcessPopCallee();

  static size_t PendingCount();
};

}  // namespace app
