#pragma once
// A calendar date and time of day as clock fields, tagged with the clock they
// belong to (UTC, the machine's local time zone, or unspecified). Arithmetic
// and comparisons work on the clock fields alone, whatever the kind, so that
// "midnight today" minus "midnight yesterday" is one day even across a
// daylight-saving change. Conversions between UTC and local time follow the
// process's time zone (the TZ environment variable, read by tzset()).

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

// Raised for date strings of the wrong shape (TimeUtils), and inside the
// composite format reader.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DateTime {
 public:
  enum class Kind { Unspecified, Utc, Local };

  DateTime() = default;
  // Fields outside the calendar are refused with an error line and give the
  // default value (1970-01-01 00:00:00); IsCalendar tells them apart first.
  static bool IsCalendar(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static DateTime FromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                             Kind kind = Kind::Unspecified);
  // Clock fields that lie `seconds` after 1970-01-01 00:00 of the same clock.
  static DateTime FromCivilSeconds(double seconds, Kind kind);

  // A moment given as seconds since 1970-01-01 00:00 UTC, seen on the local clock.
  static DateTime LocalFromUnix(double unixSeconds);
  static DateTime UtcFromUnix(double unixSeconds);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfYear() const;
  Kind kind() const { return _kind; }

  // Midnight of the same day, same kind.
  DateTime Date() const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(int days) const { return AddSeconds(days * 86400.0); }
  // Seconds from 1970-01-01 00:00 of its own clock to this value's clock fields.
  double CivilSeconds() const { return static_cast<double>(_micros) / 1e6; }
  // Clock-field difference in seconds (this − other), ignoring the kinds.
  double SecondsSince(const DateTime& other) const { return static_cast<double>(_micros - other._micros) / 1e6; }

  // The same moment on the other clock. ToLocal of a local value, and ToUtc of
  // a UTC value, return it unchanged; an unspecified value counts as the
  // clock it is converted from.
  DateTime ToLocal() const;
  DateTime ToUtc() const;

  // Custom date format: yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s,
  // tt, literals in quotes or after a backslash; other characters as they are.
  // An unclosed quote or a trailing backslash is refused with an error line and gives "".
  std::string Format(std::string_view format) const;

  bool operator==(const DateTime& o) const { return _micros == o._micros; }
  std::strong_ordering operator<=>(const DateTime& o) const { return _micros <=> o._micros; }

 private:
  DateTime(int64_t micros, Kind kind) : _micros(micros), _kind(kind) {}
  struct Fields {
    int year, month, day, hour, minute, second;
  };
  Fields Split() const;

  // Microseconds of clock time since 1970-01-01 00:00 of the same clock.
  int64_t _micros = 0;
  Kind _kind = Kind::Unspecified;
};

}  // namespace app
