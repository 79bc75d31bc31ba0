#pragma once
// UTC seconds (whole seconds since 1970-01-01 00:00 UTC, as uint32) and
// "yyyy-MM-dd" dates. "Now" is the application clock's wall time (Clock.h),
// which can be replaced, so day changes and date ranges can be tested without
// waiting for the calendar.

#include <cstdint>
#include <functional>
#include <string_view>

#include "game/app/DateTime.h"

namespace app {

class TimeUtils {
 public:
  // 1970-01-01 00:00:00 UTC.
  static DateTime Epoch() { return DateTime::FromFields(1970, 1, 1, 0, 0, 0, DateTime::Kind::Utc); }

  // Whole seconds, rounded down, from Epoch to now.
  static double SecondsSinceEpoch();
  // The current UTC second, refreshed at most once per second of real time.
  static uint32_t UtcSecond();

  // Whole seconds from Epoch to the timestamp's clock fields as they are
  // (a local time is not converted to UTC first).
  static double ToEpochSeconds(const DateTime& timestamp);
  static uint32_t ToUtcSecond(const DateTime& timestamp);
  // Midnight of the date, counted as UTC. Throws FormatError like FromStrTimeDec.
  static uint32_t ToUtcSecond(std::string_view timeDec);
  // Epoch plus the seconds, on the local clock.
  static DateTime FromEpochSeconds(double totalSeconds);
  // "" gives Epoch; otherwise exactly "yyyy-MM-dd", or FormatError.
  static DateTime FromStrTimeDec(std::string_view timeDec);

  // Both bounds inclusive against the local now; an empty bound is Epoch.
  static bool TodayInRange(std::string_view strBegin, std::string_view strEnd);
  // Today's local midnight strictly between the bounds.
  static bool TodayInRange(const DateTime& begin, const DateTime& end);

  // The local clock's now.
  static DateTime NowLocal();

  // Replaces the wall clock (seconds since 1970-01-01 00:00 UTC) of the
  // application clock; empty restores the system clock.
  using WallClock = std::function<double()>;
  static void SetWallClock(WallClock clock);
};

}  // namespace app
