#include "game/app/DateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/Log.h"

namespace app {

namespace {
constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Division that rounds down: plain / truncates toward zero, so one microsecond before 1970 would
// land in day 0; here -1 over kMicrosPerDay gives -1, the day before.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads the broken-down fields with no zone shift, because a local value counts on its own clock.
int64_t CivilMicros(const std::tm& t) {
  using namespace std::chrono;
  const sys_days days =
      year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} / day{static_cast<unsigned>(t.tm_mday)};
  const int64_t secs =
      static_cast<int64_t>(days.time_since_epoch().count()) * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
  return secs * kMicrosPerSecond;
}

// The calendar this class holds: 0001-01-01 00:00:00 to 9999-12-31 23:59:59,
// in seconds from 1970-01-01 00:00 of the same clock.
constexpr double kFirstSecond = -62135596800.0;
constexpr double kLastSecond = 253402300799.0;

// Seconds from outside (a stored number, a peer's clock) are brought into the
// calendar before any cast: past either end means that end, and a NaN, which
// has no place on it, means 1970-01-01 00:00.
double InCalendar(double seconds) {
  if (std::isnan(seconds)) return 0;
  return std::clamp(seconds, kFirstSecond, kLastSecond);
}

int64_t ToMicros(double seconds) { return static_cast<int64_t>(std::llround(InCalendar(seconds) * 1e6)); }
}  // namespace

bool DateTime::IsCalendar(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59)
    return false;
  return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

DateTime DateTime::FromFields(int year, int month, int day, int hour, int minute, int second, Kind kind) {
  using namespace std::chrono;
  VAVU_CHECK(IsCalendar(year, month, day, hour, minute, second),
             fmt::format("DateTime::FromFields(): {}-{}-{} {}:{}:{} is not a calendar date and time", year, month, day,
                         hour, minute, second),
             DateTime());
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  const int64_t days = sys_days{ymd}.time_since_epoch().count();
  return DateTime((days * 86400 + hour * 3600 + minute * 60 + second) * kMicrosPerSecond, kind);
}

DateTime DateTime::FromCivilSeconds(double seconds, Kind kind) { return DateTime(ToMicros(seconds), kind); }

DateTime DateTime::UtcFromUnix(double unixSeconds) { return DateTime(ToMicros(unixSeconds), Kind::Utc); }

DateTime DateTime::LocalFromUnix(double unixSeconds) {
  unixSeconds = InCalendar(unixSeconds);
  const double whole = std::floor(unixSeconds);
  const auto t = static_cast<std::time_t>(whole);
  std::tm local{};
  localtime_r(&t, &local);
  return DateTime(CivilMicros(local) + ToMicros(unixSeconds - whole), Kind::Local);
}

DateTime::Fields DateTime::Split() const {
  using namespace std::chrono;
  const int64_t dayIndex = FloorDiv(_micros, kMicrosPerDay);
  // One second before 1970 is day -1 with second 86399 of the day, hence 23:59:59.
  const int64_t secOfDay = (_micros - dayIndex * kMicrosPerDay) / kMicrosPerSecond;
  const year_month_day ymd{sys_days{days{dayIndex}}};
  return Fields{static_cast<int>(ymd.year()),
                static_cast<int>(static_cast<unsigned>(ymd.month())),
                static_cast<int>(static_cast<unsigned>(ymd.day())),
                static_cast<int>(secOfDay / 3600),
                static_cast<int>(secOfDay / 60 % 60),
                static_cast<int>(secOfDay % 60)};
}

int DateTime::Year() const { return Split().year; }
int DateTime::Month() const { return Split().month; }
int DateTime::Day() const { return Split().day; }
int DateTime::Hour() const { return Split().hour; }
int DateTime::Minute() const { return Split().minute; }
int DateTime::Second() const { return Split().second; }

int DateTime::DayOfYear() const {
  using namespace std::chrono;
  const Fields f = Split();
  const sys_days first{std::chrono::year{f.year} / January / 1};
  // Counts from 1 on January 1, so February 1 is day 32.
  return static_cast<int>(FloorDiv(_micros, kMicrosPerDay) - first.time_since_epoch().count()) + 1;
}

DateTime DateTime::Date() const { return DateTime(FloorDiv(_micros, kMicrosPerDay) * kMicrosPerDay, _kind); }

DateTime DateTime::AddSeconds(double seconds) const {
  // A step longer than the whole calendar lands at one of its ends anyway.
  constexpr double kSpan = kLastSecond - kFirstSecond;
  const double step = std::isnan(seconds) ? 0 : std::clamp(seconds, -kSpan, kSpan);
  const int64_t micros =
      std::clamp<int64_t>(_micros + std::llround(step * 1e6), static_cast<int64_t>(kFirstSecond) * kMicrosPerSecond,
                          static_cast<int64_t>(kLastSecond) * kMicrosPerSecond);
  return DateTime(micros, _kind);
}

DateTime DateTime::ToLocal() const {
  if (_kind == Kind::Local) return *this;
  return LocalFromUnix(static_cast<double>(_micros) / 1e6);
}

DateTime DateTime::ToUtc() const {
  if (_kind == Kind::Utc) return *this;
  const Fields f = Split();
  std::tm t{};
  t.tm_year = f.year - 1900;
  t.tm_mon = f.month - 1;
  t.tm_mday = f.day;
  t.tm_hour = f.hour;
  t.tm_min = f.minute;
  t.tm_sec = f.second;
  t.tm_isdst = -1;  // let the time zone rules decide
  const std::time_t seconds = std::mktime(&t);
  const int64_t frac = _micros - FloorDiv(_micros, kMicrosPerSecond) * kMicrosPerSecond;
  return DateTime(static_cast<int64_t>(seconds) * kMicrosPerSecond + frac, Kind::Utc);
}

std::string DateTime::Format(std::string_view format) const {
  const Fields f = Split();
  std::string out;
  size_t i = 0;
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < format.size() && format[i + n] == c) ++n;
    return n;
  };
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const size_t end = format.find(c, i + 1);
      VAVU_CHECK(end != std::string_view::npos, "DateTime::Format(): unterminated quoted text in date format", "");
      out.append(format.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '\\') {
      VAVU_CHECK(i + 1 < format.size(), "DateTime::Format(): the date format ends with an escape", "");
      out.push_back(format[i + 1]);
      i += 2;
      continue;
    }
    const size_t n = run(c);
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    switch (c) {
      case 'y':
        out += n <= 2 ? fmt::format("{:0{}}", f.year % 100, n) : fmt::format("{:0{}}", f.year, n);
        break;
      case 'M':
        out += fmt::format("{:0{}}", f.month, std::min<size_t>(n, 2));
        break;
      case 'd':
        out += fmt::format("{:0{}}", f.day, std::min<size_t>(n, 2));
        break;
      case 'H':
        out += fmt::format("{:0{}}", f.hour, std::min<size_t>(n, 2));
        break;
      case 'h':
        out += fmt::format("{:0{}}", hour12, std::min<size_t>(n, 2));
        break;
      case 'm':
        out += fmt::format("{:0{}}", f.minute, std::min<size_t>(n, 2));
        break;
      case 's':
        out += fmt::format("{:0{}}", f.second, std::min<size_t>(n, 2));
        break;
      case 't':
        out += n == 1 ? (f.hour < 12 ? "A" : "P") : (f.hour < 12 ? "AM" : "PM");
        break;
      default:
        out.append(n, c);
        break;
    }
    i += n;
  }
  return out;
}

}  // namespace app
