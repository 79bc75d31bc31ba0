#include "game/app/TimeTool.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/Log.h"
#include "game/app/CompositeFormat.h"
#include "game/app/TimeUtils.h"

namespace app {

namespace {
std::string D2(uint32_t v) { return fmt::format("{:02}", v); }
}  // namespace

// For 90061 seconds the pieces are "01", "01" and "01"; the odd second left over is dropped, not
// rounded. Taking the total modulo HOUR_SECOND works without removing the days first, because a
// day is a whole number of hours.
std::string TimeTool::FormatSecondToDHM(uint32_t second, std::string_view timeText) {
  return FormatComposite(timeText, {D2(second / DAY_SECOND), D2(second % DAY_SECOND / HOUR_SECOND),
                                    D2(second % HOUR_SECOND / MINUTE_SECOND)});
}

std::string TimeTool::FormatSecondToDHMS(uint32_t second, std::string_view timeText) {
  return FormatComposite(timeText, {std::to_string(second / DAY_SECOND), D2(second % DAY_SECOND / HOUR_SECOND),
                                    D2(second % HOUR_SECOND / MINUTE_SECOND), D2(second % MINUTE_SECOND)});
}

std::string TimeTool::FormatSecondToHM(uint32_t second, std::string_view timeText) {
  return FormatComposite(timeText, {D2(second / HOUR_SECOND), D2(second % HOUR_SECOND / MINUTE_SECOND)});
}

// The hours are not reduced by whole days, so 90061 seconds gives "25", "01" and "01".
std::string TimeTool::FormatSecondToHMS(uint32_t second, std::string_view timeText) {
  return FormatComposite(
      timeText, {D2(second / HOUR_SECOND), D2(second % HOUR_SECOND / MINUTE_SECOND), D2(second % MINUTE_SECOND)});
}

std::string TimeTool::FormatSecondToMMSS(uint32_t second, std::string_view timeText) {
  return FormatComposite(timeText, {D2(second / MINUTE_SECOND), D2(second % MINUTE_SECOND)});
}

std::string TimeTool::FormatSecondToBestFit(uint32_t second, std::string_view dayText, std::string_view timeText) {
  if (second >= DAY_SECOND) return FormatComposite(dayText, {static_cast<int64_t>(second / DAY_SECOND)});
  return FormatSecondToHMS(second, timeText);
}

std::string TimeTool::FormatSecondToFitUnit(uint32_t second, std::string_view dayText, std::string_view hourText,
                                            std::string_view minText, std::string_view secText) {
  // The tests run from the largest unit down and the division truncates: 7199 seconds is reported
  // as 1 hour, and 0 falls through to secText.
  if (second >= DAY_SECOND) return FormatComposite(dayText, {static_cast<int64_t>(second / DAY_SECOND)});
  if (second >= HOUR_SECOND) return FormatComposite(hourText, {static_cast<int64_t>(second / HOUR_SECOND)});
  if (second >= MINUTE_SECOND) return FormatComposite(minText, {static_cast<int64_t>(second / MINUTE_SECOND)});
  return FormatComposite(secText, {static_cast<int64_t>(second)});
}

DateTime TimeTool::GetDatetimeFromUtcsecond(double utcSeconds) {
  return DateTime::FromCivilSeconds(utcSeconds, DateTime::Kind::Local);
}

std::string TimeTool::UtcsecondToMDYHMS(double utcSecond, std::string_view format) {
  return GetDatetimeFromUtcsecond(utcSecond).Format(format);
}

int64_t TimeTool::GetUtcSecond() { return GetUtcSecond(TimeUtils::NowLocal()); }

int64_t TimeTool::GetUtcSecond(const DateTime& dateTime) {
  // Floor, unlike a bare cast, also rounds down before 1970: -0.5 becomes -1, not 0.
  return static_cast<int64_t>(std::floor(dateTime.CivilSeconds()));
}

bool TimeTool::IsSameDay(const DateTime& dt1, const DateTime& dt2) {
  return dt1.Year() == dt2.Year() && dt1.DayOfYear() == dt2.DayOfYear();
}

int TimeTool::GetTimeSpanDays(const DateTime& dt1, const DateTime& dt2) {
  // Both values are cut to midnight first, so 23:59 and 00:01 on the next day are 1 day apart. The
  // absolute value makes the argument order irrelevant.
  return static_cast<int>(std::llround(std::fabs(dt1.Date().SecondsSince(dt2.Date())) / DAY_SECOND));
}

int TimeTool::GetMonthNumberDay(int year, int month) {
  using namespace std::chrono;
  VAVU_CHECK(month >= 1 && month <= 12, fmt::format("TimeTool::GetMonthNumberDay(): month {} is not 1..12", month), 0);
  const year_month_day_last last{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                 std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace app
