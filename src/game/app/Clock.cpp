/*
 * Passes game and real time through from the engine, and takes wall time from the session's source
 * when one is set, otherwise from the system clock.
 */
#include "game/app/Clock.h"

#include <chrono>

#include "engine/Time.h"

namespace app {

double Clock::GameTime() { return engine::Time::time(); }

double Clock::RealTime() { return engine::Time::realtimeSinceStartup(); }

double Clock::UtcNow() {
  if (const UtcSource& source = _utcSource.get()) return source();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::SetUtcSource(UtcSource source) { _utcSource = std::move(source); }

}  // namespace app
