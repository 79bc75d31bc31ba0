#include "game/app/TimeUtils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Context.h"
#include "game/app/Clock.h"

namespace app {

namespace {

// The session's cached UTC second (0 until first use) and the real time of its last refresh.
struct UtcCacheState {
  uint32_t second = 0;
  double lastCheckSec = 0.0;
};

// Dates before 1970 or after 2106 have no uint32 second; they saturate.
uint32_t ToUint32(double seconds) {
  // Written as a negated comparison so that NaN also ends up as 0.
  if (!(seconds > 0)) return 0;
  // Must come before the cast: converting a double that is out of range for uint32 is undefined
  // behaviour.
  if (seconds >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(seconds);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double TimeUtils::SecondsSinceEpoch() { return std::floor(Clock::UtcNow()); }

uint32_t TimeUtils::UtcSecond() {
  const double now = Clock::RealTime();
  UtcCacheState& s = engine::Context::Current().Get<UtcCacheState>();
  uint32_t& cache = s.second;
  double& lastCheck = s.lastCheckSec;
  // A real-time clock that went backwards belongs to a restarted engine; the cache is then stale.
  if (cache != 0 && now >= lastCheck && now - lastCheck <= 1.0) return cache;
  cache = ToUint32(SecondsSinceEpoch());
  lastCheck = now;
  return cache;
}

double TimeUtils::ToEpochSeconds(const DateTime& timestamp) { return std::floor(timestamp.SecondsSince(Epoch())); }

uint32_t TimeUtils::ToUtcSecond(const DateTime& timestamp) { return ToUint32(ToEpochSeconds(timestamp)); }

uint32_t TimeUtils::ToUtcSecond(std::string_view timeDec) { return ToUtcSecond(FromStrTimeDec(timeDec)); }

DateTime TimeUtils::FromEpochSeconds(double totalSeconds) { return DateTime::LocalFromUnix(totalSeconds); }

DateTime TimeUtils::FromStrTimeDec(std::string_view timeDec) {
  if (timeDec.empty()) return Epoch();
  const bool shaped = timeDec.size() == 10 && timeDec[4] == '-' && timeDec[7] == '-' &&
                      std::all_of(timeDec.begin(), timeDec.begin() + 4, IsDigit) && IsDigit(timeDec[5]) &&
                      IsDigit(timeDec[6]) && IsDigit(timeDec[8]) && IsDigit(timeDec[9]);
  if (!shaped) throw FormatError(fmt::format("\"{}\" is not a date of the form yyyy-MM-dd", timeDec));
  const auto number = [&](size_t from, size_t n) {
    int v = 0;
    for (size_t i = from; i < from + n; ++i) v = v * 10 + (timeDec[i] - '0');
    return v;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (!DateTime::IsCalendar(year, month, day)) throw FormatError(fmt::format("\"{}\" is not a calendar date", timeDec));
  return DateTime::FromFields(year, month, day);
}

bool TimeUtils::TodayInRange(std::string_view strBegin, std::string_view strEnd) {
  if (strBegin.empty() && strEnd.empty()) return false;
  const DateTime now = NowLocal();
  if (FromStrTimeDec(strBegin) > now) return false;
  if (FromStrTimeDec(strEnd) < now) return false;
  return true;
}

bool TimeUtils::TodayInRange(const DateTime& begin, const DateTime& end) {
  const DateTime today = NowLocal().Date();
  return today > begin && today < end;
}

DateTime TimeUtils::NowLocal() { return DateTime::LocalFromUnix(Clock::UtcNow()); }

void TimeUtils::SetWallClock(WallClock clock) { Clock::SetUtcSource(std::move(clock)); }

}  // namespace app
