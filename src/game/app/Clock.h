#pragma once
// The one clock of the application frame. Game time and real time are the
// engine's (engine::Time), so timers, stopwatches and frame budgets agree
// with the frame loop; wall time (UTC) comes from one replaceable source, so
// the cached UTC second, local "now", date ranges and the daily reset all see
// the same moment, and tests can move the calendar without waiting for it.

#include <functional>

namespace app {

class Clock {
 public:
  // Scaled game seconds since the engine started (pauses with time scale 0).
  static double GameTime();
  // Real seconds since start-up, unaffected by pausing and the time scale.
  static double RealTime();
  // Seconds since 1970-01-01 00:00 UTC, from the wall-clock source.
  static double UtcNow();

  // Replaces the wall clock for this session; empty restores the system clock.
  using UtcSource = std::function<double()>;
  static void SetUtcSource(UtcSource source);
};

}  // namespace app
