#include "game/app/Clock.h"

#include <chrono>

#include "engine/Context.h"
#include "engine/Time.h"

namespace app {

namespace {
// The session's wall-clock source; empty for the system clock.
struct ClockState {
  Clock::UtcSource utcSource;
};
ClockState& S() { return engine::Context::Current().Get<ClockState>(); }
}  // namespace

double Clock::GameTime() { return engine::Time::time(); }

double Clock::RealTime() { return engine::Time::realtimeSinceStartup(); }

double Clock::UtcNow() {
  if (const UtcSource& source = S().utcSource) return source();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::SetUtcSource(UtcSource source) { S().utcSource = std::move(source); }

}  // namespace app
