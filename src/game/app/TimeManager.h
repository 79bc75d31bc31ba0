#pragma once
// The process-wide scheduler of delayed and repeating callbacks, counted in
// seconds of scaled game time. The application core advances it once per
// frame with the engine's frame delta; main thread only. Each engine session
// starts with an empty table.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/app/DelegateDef.h"

namespace app {

// One scheduled callback.
struct TimerStruct {
  uint32_t timerId = 0;
  // The interval in seconds; the first firing comes one interval after creation.
  float timerDelay = 0.0f;
  DelegateDef::calleeVoid callBack;
  // Firings still allowed; 0 or less repeats for ever.
  int32_t repeatCount = 1;
  // Owner tag, compared by identity only, so one owner can drop all its timers.
  const void* target = nullptr;
  // Seconds left until the next firing.
  float curTime = 0.0f;
};

class TimeManager {
 public:
  using Callback = DelegateDef::calleeVoid;

  // repeatCount 1 fires once, n > 1 fires n times, 0 or less for ever.
  static uint32_t Add(float interval, const Callback& callBack, int32_t repeatCount = 1, const void* target = nullptr);
  static uint32_t Add(float delaySecond, const Callback& callBack, bool isLoop, const void* target = nullptr);
  // Fires once on the next update that has a non-zero delta.
  static uint32_t CallLater(const Callback& callback, const void* target = nullptr);

  // Every timer whose callback equals `callback`: all of them with removeAll,
  // otherwise only the newest. Returns how many matched, not how many went.
  static int Remove(const Callback& callback, bool removeAll);
  static void Remove(uint32_t timerId);
  // Every timer tagged with this owner; null does nothing.
  static void Remove(const void* target);
  static void ClearInvoke();

  static void Update(float deltaTime);
  // Sum of every non-zero delta given to Update.
  static float GetPlayingTime();

  static size_t Count();
  // The live timer with that id, or null; valid until the table changes.
  static const TimerStruct* Find(uint32_t timerId);
};

}  // namespace app
