// Dates, UTC seconds, time texts and stopwatches, under fixed time zones.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TimeZoneGuard.h"
#include "engine/Time.h"
#include "game/app/ActiveTimeCounter.h"
#include "game/app/CompositeFormat.h"
#include "game/app/TimeTool.h"
#include "game/app/TimeUtils.h"
#include "support/EngineFixture.h"
#include "support/ScopedContext.h"

namespace {

using app::DateTime;
using app::FormatError;
using app::TimeTool;
using app::TimeUtils;
using testing_support::ScopedTimeZone;

class ClockTest : public testing_support::EngineTest {
 protected:
  // Each test has an engine of its own, so it starts on the system wall
  // clock and the real clock, with no cached second.
  // Pins the wall clock to a UTC moment.
  static void PinWallClock(double unixSeconds) {
    TimeUtils::SetWallClock([unixSeconds] { return unixSeconds; });
  }
};

TEST_F(ClockTest, DateStringsParseOnlyInTheExactForm) {
  // Empty text is the one exception to the exact form: it means the epoch and doesn't throw.
  EXPECT_EQ(TimeUtils::FromStrTimeDec(""), TimeUtils::Epoch());
  EXPECT_EQ(TimeUtils::ToUtcSecond("2021-03-01"), 1614556800u);
  EXPECT_EQ(TimeUtils::ToUtcSecond("1970-01-02"), 86400u);
  const DateTime leap = TimeUtils::FromStrTimeDec("2024-02-29");
  EXPECT_EQ(leap.Year(), 2024);
  // 31 days of January plus 29 of February make day 60.
  EXPECT_EQ(leap.DayOfYear(), 60);
  // Each text breaks one rule: missing zero padding, other separators, a two-digit year, a
  // trailing space, a month or day that doesn't exist, or a stray letter. Nothing is trimmed or
  // rolled over, so February 30 doesn't become March 2.
  for (const char* bad :
       {"2021-3-01", "2021/03/01", "21-03-01", "2021-03-01 ", "2021-13-01", "2021-02-30", "2021-03-0a", "x"})
    EXPECT_THROW(TimeUtils::FromStrTimeDec(bad), FormatError) << bad;
}

TEST_F(ClockTest, TodayInRangeWithTextBounds) {
  ScopedTimeZone zone("Asia/Shanghai");
  // 2021-03-10 12:00 in Shanghai.
  PinWallClock(1615348800.0);
  struct Case {
    const char* begin;
    const char* end;
    bool expected;
  };
  // The text bounds stand for midnights and are compared with the current moment, noon on March
  // 10. A range that ends on March 10 is therefore already over, while one that begins that day
  // has started.
  const Case cases[] = {
      {"", "", false},
      {"2021-03-01", "", false},  // an empty end is 1970
      {"", "2021-03-20", true},
      {"2021-03-01", "2021-03-20", true},
      {"2021-03-10", "2021-03-20", true},   // begin is inclusive (midnight before now)
      {"2021-03-01", "2021-03-10", false},  // midnight of the end day is before noon
      {"2021-03-11", "2021-03-20", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeUtils::TodayInRange(c.begin, c.end), c.expected) << c.begin << " .. " << c.end;
  // The malformed begin throws even though the empty end alone would have made the answer false.
  EXPECT_THROW(TimeUtils::TodayInRange("2021-3-1", ""), FormatError);

  // The DateTime form differs from the text form: both bounds are exclusive. A range beginning
  // today is refused here, although its midnight lies before noon.
  const DateTime today = DateTime::FromFields(2021, 3, 10);
  EXPECT_TRUE(TimeUtils::TodayInRange(today.AddDays(-1), today.AddDays(1)));
  EXPECT_FALSE(TimeUtils::TodayInRange(today, today.AddDays(1)));
  EXPECT_FALSE(TimeUtils::TodayInRange(today.AddDays(-1), today));
}

TEST_F(ClockTest, EpochSecondsAndLocalDates) {
  ScopedTimeZone zone("America/New_York");
  const DateTime local = TimeUtils::FromEpochSeconds(1614556800.0);  // 2021-03-01 00:00 UTC
  EXPECT_EQ(local.kind(), DateTime::Kind::Local);
  EXPECT_EQ(local.Format("yyyy-MM-dd HH:mm:ss"), "2021-02-28 19:00:00");
  // Clock fields count as they are, without a zone conversion.
  EXPECT_EQ(TimeUtils::ToUtcSecond(local), 1614556800u - 5 * 3600);
  // The moment is 1.9 seconds past midnight; the fraction is dropped, not rounded.
  EXPECT_EQ(TimeUtils::ToEpochSeconds(DateTime::FromFields(2021, 3, 1, 0, 0, 1).AddSeconds(0.9)), 1614556801.0);
  EXPECT_EQ(local.ToUtc().Format("yyyy-MM-dd HH:mm"), "2021-03-01 00:00");
  // Before 1970 there is no uint32 second.
  EXPECT_EQ(TimeUtils::ToUtcSecond(DateTime::FromFields(1969, 12, 31)), 0u);
}

TEST_F(ClockTest, SecondsOutsideTheCalendarLandAtItsEnds) {
  ScopedTimeZone zone("UTC");
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    double seconds;
    const char* text;
  } cases[] = {
      {1e300, "9999-12-31 23:59:59"},          {9.3e18, "9999-12-31 23:59:59"}, {inf, "9999-12-31 23:59:59"},
      {-1e300, "0001-01-01 00:00:00"},         {-inf, "0001-01-01 00:00:00"},   {std::nan(""), "1970-01-01 00:00:00"},
      {253402300799.0, "9999-12-31 23:59:59"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(TimeUtils::FromEpochSeconds(c.seconds).Format("yyyy-MM-dd HH:mm:ss"), c.text) << c.seconds;
    EXPECT_EQ(DateTime::UtcFromUnix(c.seconds).Format("yyyy-MM-dd HH:mm:ss"), c.text) << c.seconds;
    EXPECT_EQ(DateTime::FromFields(2021, 3, 1).AddSeconds(c.seconds).Format("yyyy-MM-dd HH:mm:ss"),
              std::isnan(c.seconds) ? "2021-03-01 00:00:00" : c.text)
        << c.seconds;
  }
}

// Two clocks are involved: the real-time source decides when the cache is stale, and the wall
// clock supplies the new value. The cached second still holds at exactly 1.0 real seconds and is
// replaced only beyond that, here at 1.01.
TEST_F(ClockTest, UtcSecondIsCachedForOneRealSecond) {
  double real = 100.0;
  engine::Time::SetRealtimeSource([&] { return real; });
  double wall = 1614556800.0;
  TimeUtils::SetWallClock([&] { return wall; });
  EXPECT_EQ(TimeUtils::UtcSecond(), 1614556800u);
  wall += 30;
  real += 0.5;
  EXPECT_EQ(TimeUtils::UtcSecond(), 1614556800u);
  real += 0.5;
  EXPECT_EQ(TimeUtils::UtcSecond(), 1614556800u);
  real += 0.01;
  EXPECT_EQ(TimeUtils::UtcSecond(), 1614556830u);
  EXPECT_EQ(TimeUtils::SecondsSinceEpoch(), 1614556830.0);
}

TEST(TimeToolTest, SecondTexts) {
  struct Case {
    const char* what;
    std::string actual;
    const char* expected;
  };
  // 90061 seconds are one day, one hour, one minute and one second. DHMS leaves the day unpadded
  // while DHM pads it to 01. Forms without a larger unit carry it into their first field: HMS
  // gives 25 hours, and 3725 seconds give 62 minutes in MMSS. Fit unit picks the largest unit that
  // fits and cuts off the rest, so 7199 seconds are 1h.
  const Case cases[] = {
      {"DHMS 90061", TimeTool::FormatSecondToDHMS(90061, "{0}|{1}|{2}|{3}"), "1|01|01|01"},
      {"DHMS many days", TimeTool::FormatSecondToDHMS(864000 + 59, "{0}d {1}:{2}:{3}"), "10d 00:00:59"},
      {"DHM", TimeTool::FormatSecondToDHM(90061, "{0}-{1}-{2}"), "01-01-01"},
      {"HM", TimeTool::FormatSecondToHM(7320, "{0}:{1}"), "02:02"},
      {"HMS past a day", TimeTool::FormatSecondToHMS(90061, "{0}:{1}:{2}"), "25:01:01"},
      {"MMSS past an hour", TimeTool::FormatSecondToMMSS(3725, "{0}:{1}"), "62:05"},
      {"best fit one day", TimeTool::FormatSecondToBestFit(86400, "{0} days", "{0}:{1}:{2}"), "1 days"},
      {"best fit just under", TimeTool::FormatSecondToBestFit(86399, "{0} days", "{0}:{1}:{2}"), "23:59:59"},
      {"best fit day as number", TimeTool::FormatSecondToBestFit(3 * 86400, "{0:D3}d", ""), "003d"},
      {"fit unit days", TimeTool::FormatSecondToFitUnit(200000, "{0}d", "{0}h", "{0}m", "{0}s"), "2d"},
      {"fit unit hours", TimeTool::FormatSecondToFitUnit(7199, "{0}d", "{0}h", "{0}m", "{0}s"), "1h"},
      {"fit unit minutes", TimeTool::FormatSecondToFitUnit(60, "{0}d", "{0}h", "{0}m", "{0}s"), "1m"},
      {"fit unit seconds", TimeTool::FormatSecondToFitUnit(0, "{0}d", "{0}h", "{0}m", "{0}s"), "0s"},
      {"reordered and repeated", TimeTool::FormatSecondToHM(3660, "{1}m of {0}h ({0})"), "01m of 01h (01)"},
      {"escaped braces", TimeTool::FormatSecondToMMSS(61, "{{{0}}}"), "{01}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(TimeToolTest, CompositeFormatSpecifiersAndErrors) {
  EXPECT_EQ(app::FormatComposite("[{0,4}][{1,-3}][{0:D3}]", {int64_t{7}, std::string("ab")}), "[   7][ab ][007]");
  EXPECT_EQ(app::FormatComposite("{0:N0} {0:X} {0:00} {1:F1}", {int64_t{1234567}, 2.26}),
            "1,234,567 12D687 1234567 2.3");
  EXPECT_EQ(app::FormatComposite("{0:D2}", {std::string("5")}), "5");
  // A bad format string (a translated text with a typo) gives "" and one error line naming it.
  const auto refused = [](const std::string& bad, std::initializer_list<app::FormatArg> args) {
    testing_support::LogCapture log;
    EXPECT_EQ(app::FormatComposite(bad, args), "") << bad;
    ASSERT_EQ(log.lines().size(), 1u) << bad;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error) << bad;
    EXPECT_EQ(log.lines()[0].text.rfind("FormatComposite(): ", 0), 0u) << log.lines()[0].text;
  };
  for (const char* bad : {"{1}", "{0", "}", "{a}", "{0,x}"}) refused(bad, {int64_t{1}});
  // Widths and precisions past their bounds are refused before any padding or digits are made.
  const std::string manyZeros = "{0:" + std::string(101, '0') + "}";
  for (const std::string bad : {"{0,999999995}", "{0,-99999999999999999999}", "{0:D999999999}", "{0:X101}",
                                "{1:F99999999999}", "{1:N101}", "{99999999999999999999}", manyZeros.c_str()})
    refused(bad, {int64_t{1}, 2.5});
  EXPECT_EQ(app::FormatComposite("{0:D100}", {int64_t{1}}).size(), 100u);
}

TEST(TimeToolTest, CalendarOperations) {
  testing_support::ScopedContext context;  // the wall clock below is a session's
  ScopedTimeZone zone("America/New_York");
  const DateTime a = DateTime::FromFields(2021, 3, 13, 23, 0, 0, DateTime::Kind::Local);
  const DateTime b = DateTime::FromFields(2021, 3, 15, 1, 0, 0, DateTime::Kind::Local);  // across the spring change
  EXPECT_EQ(TimeTool::GetTimeSpanDays(a, b), 2);
  EXPECT_EQ(TimeTool::GetTimeSpanDays(b, a), 2);
  EXPECT_TRUE(TimeTool::IsSameDay(a, a.Date()));
  EXPECT_FALSE(TimeTool::IsSameDay(a, DateTime::FromFields(2020, 3, 13)));
  EXPECT_EQ(TimeTool::GetMonthNumberDay(2024, 2), 29);
  EXPECT_EQ(TimeTool::GetMonthNumberDay(2023, 2), 28);
  EXPECT_EQ(TimeTool::GetMonthNumberDay(2023, 12), 31);
  {
    // Bad fields and formats are refused with their line and a neutral answer.
    testing_support::LogCapture log;
    EXPECT_EQ(TimeTool::GetMonthNumberDay(2023, 13), 0);
    EXPECT_EQ(DateTime::FromFields(2023, 2, 29).Format("yyyy-MM-dd"), "1970-01-01");
    EXPECT_EQ(a.Format("yyyy 'at"), "");
    EXPECT_EQ(a.Format("HH\\"), "");
    const std::vector<std::string> expected{"TimeTool::GetMonthNumberDay(): month 13 is not 1..12",
                                            "DateTime::FromFields(): 2023-2-29 0:0:0 is not a calendar date and time",
                                            "DateTime::Format(): unterminated quoted text in date format",
                                            "DateTime::Format(): the date format ends with an escape"};
    std::vector<std::string> texts;
    for (const auto& line : log.lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, expected);
  }
  EXPECT_EQ(TimeTool::UtcsecondToMDYHMS(1614556800.0 + 3661, "MM/dd/yyyy HH:mm:ss"), "03/01/2021 01:01:01");
  EXPECT_EQ(TimeTool::UtcsecondToMDYHMS(13 * 3600, "h:mm tt 'on' d/M/yy"), "1:00 PM on 1/1/70");
  EXPECT_EQ(TimeTool::GetUtcSecond(DateTime::FromFields(1970, 1, 2, 0, 0, 5, DateTime::Kind::Local)), 86405);
  TimeUtils::SetWallClock([] { return 1614556800.0; });
  EXPECT_EQ(TimeTool::GetUtcSecond(), 1614556800 - 5 * 3600);
  TimeUtils::SetWallClock({});
}

using ActiveTimeCounterTest = testing_support::EngineTest;

TEST_F(ActiveTimeCounterTest, PausedStretchesAreLeftOut) {
  auto& counters = app::ActiveTimeCounter::inst();
  const uint32_t id = counters.CreateTimeCounter();
  EXPECT_EQ(id, 1u);
  // Creating a counter doesn't start it, so this quarter second must not appear in the total.
  Step(1, 0.25f);
  counters.TimeStart(id);
  Step(4, 0.25f);
  EXPECT_FLOAT_EQ(counters.GetTime(id), 1.0f);
  counters.TimePause(id);
  // This second passes while paused. Had the repeated pause moved the pause point, it would be
  // counted and the total would read 2.
  Step(4, 0.25f);
  counters.TimePause(id);  // already paused: the first pause counts
  EXPECT_FLOAT_EQ(counters.GetTime(id), 1.0f);
  counters.TimeContinue(id);
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(counters.GetTime(id), 1.5f);
  counters.RemoveTimeCounter(id);
  EXPECT_EQ(counters.GetTime(id), 0.0f);
  counters.TimeStart(id);  // unknown ids are ignored
  // The removed counter's id isn't handed out again, so an old id can't reach a newer counter.
  EXPECT_EQ(counters.CreateTimeCounter(), 2u);
}

}  // namespace
