#pragma once
// Second counts as day/hour/minute/second texts, through caller-supplied
// composite format strings (see CompositeFormat.h), and a few calendar
// operations on the local clock.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/app/DateTime.h"

namespace app {

class TimeTool {
 public:
  static constexpr uint32_t DAY_HOUR = 24;
  static constexpr uint32_t DAY_MINUTE = 1440;
  static constexpr uint32_t DAY_SECOND = 86400;
  static constexpr uint32_t HOUR_MINUTE = 60;
  static constexpr uint32_t HOUR_SECOND = 3600;
  static constexpr uint32_t MINUTE_SECOND = 60;

  // Each placeholder receives an already formatted text: two digits at least,
  // except the days of DHMS, which come as plain digits.
  static std::string FormatSecondToDHM(uint32_t second, std::string_view timeText);
  static std::string FormatSecondToDHMS(uint32_t second, std::string_view timeText);
  static std::string FormatSecondToHM(uint32_t second, std::string_view timeText);
  // Hours may exceed 23.
  static std::string FormatSecondToHMS(uint32_t second, std::string_view timeText);
  // Minutes may exceed 59.
  static std::string FormatSecondToMMSS(uint32_t second, std::string_view timeText);
  // From one day up, dayText with the whole days as a number; below, HMS.
  static std::string FormatSecondToBestFit(uint32_t second, std::string_view dayText, std::string_view timeText);
  // The largest unit that is at least 1, with its whole count as a number.
  static std::string FormatSecondToFitUnit(uint32_t second, std::string_view dayText, std::string_view hourText,
                                           std::string_view minText, std::string_view secText);

  // The local clock value that many seconds after 1970-01-01 00:00 local.
  static DateTime GetDatetimeFromUtcsecond(double utcSeconds);
  static std::string UtcsecondToMDYHMS(double utcSecond, std::string_view format);
  // Whole seconds from 1970-01-01 00:00 local to now (local) or to the value.
  static int64_t GetUtcSecond();
  static int64_t GetUtcSecond(const DateTime& dateTime);
  static bool IsSameDay(const DateTime& dt1, const DateTime& dt2);
  // Whole calendar days between the two dates, time of day ignored.
  static int GetTimeSpanDays(const DateTime& dt1, const DateTime& dt2);
  // A month outside 1..12 is refused with an error line and gives 0.
  static int GetMonthNumberDay(int year, int month);
};

}  // namespace app
