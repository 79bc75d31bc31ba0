#pragma once
// Stopwatches of game time (the application clock's, Clock.h) that can be
// paused and resumed. Unknown ids are ignored; GetTime gives 0 for them.

#include <cstdint>
#include <unordered_map>

namespace app {

class ActiveTimeCounter {
 public:
  // The session's stopwatches (the counters and the last id given), kept in
  // the engine's context and made on first use.
  static ActiveTimeCounter& inst();

  uint32_t CreateTimeCounter();
  void RemoveTimeCounter(uint32_t id);
  void TimeStart(uint32_t id);
  void TimePause(uint32_t id);
  void TimeContinue(uint32_t id);
  // Running time since the start, paused stretches left out.
  float GetTime(uint32_t id) const;

 private:
  struct Counter {
    float startTime = 0.0f;
    // When it was paused; 0 while running.
    float endTime = 0.0f;
    float pauseTime = 0.0f;
  };
  static float Now();

  uint32_t _timeId = 0;
  std::unordered_map<uint32_t, Counter> _counters;
};

}  // namespace app
