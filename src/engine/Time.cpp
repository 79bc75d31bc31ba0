#include "engine/Time.h"

namespace engine {

double Time::realtimeSinceStartup() {
  using Clock = std::chrono::steady_clock;
  // With no engine (the tools) real time counts from the first read.
  if (!Context::Exists()) {
    static const Clock::time_point first = Clock::now();
    return std::chrono::duration<double>(Clock::now() - first).count();
  }
  const State& t = S();
  if (t.source) return t.source();
  return std::chrono::duration<double>(Clock::now() - t.start).count();
}

void Time::SetRealtimeSource(RealtimeSource source) { S().source = std::move(source); }

}  // namespace engine
