#include "game/app/ActiveTimeCounter.h"

#include "engine/Context.h"
#include "game/app/Clock.h"

namespace app {

ActiveTimeCounter& ActiveTimeCounter::inst() { return engine::Context::Current().Get<ActiveTimeCounter>(); }

float ActiveTimeCounter::Now() { return static_cast<float>(Clock::GameTime()); }

uint32_t ActiveTimeCounter::CreateTimeCounter() {
  _counters[++_timeId] = Counter{};
  return _timeId;
}

void ActiveTimeCounter::RemoveTimeCounter(uint32_t id) { _counters.erase(id); }

void ActiveTimeCounter::TimeStart(uint32_t id) {
  auto it = _counters.find(id);
  if (it == _counters.end()) return;
  it->second = Counter{Now(), 0.0f, 0.0f};
}

void ActiveTimeCounter::TimePause(uint32_t id) {
  auto it = _counters.find(id);
  if (it == _counters.end() || it->second.endTime != 0.0f) return;
  it->second.endTime = Now();
}

void ActiveTimeCounter::TimeContinue(uint32_t id) {
  auto it = _counters.find(id);
  if (it == _counters.end() || it->second.endTime == 0.0f) return;
  // Adds the pause just ended: paused at 15 and continued at 18 adds 3, so a start at 10 reads 7
  // at time 20.
  it->second.pauseTime += Now() - it->second.endTime;
  it->second.endTime = 0.0f;
}

float ActiveTimeCounter::GetTime(uint32_t id) const {
  auto it = _counters.find(id);
  if (it == _counters.end()) return 0.0f;
  const Counter& c = it->second;
  // While paused, time is measured up to the pause, so the reading stands still.
  const float until = c.endTime != 0.0f ? c.endTime : Now();
  return until - c.startTime - c.pauseTime;
}

}  // namespace app
