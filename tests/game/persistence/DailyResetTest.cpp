// The daily record across starts, day changes in several time zones and damaged records.

#include <gtest/gtest.h>

#include <string>

#include "../app/TimeZoneGuard.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "game/app/DateTime.h"
#include "game/app/TimeUtils.h"
#include "game/persistence/DailyResetModel.h"
#include "game/persistence/PrefsDef.h"
#include "support/EngineFixture.h"

namespace {

using app::DateTime;
using app::TimeUtils;
using persistence::DailyResetModel;
using testing_support::ScopedTimeZone;

// UTC second of a UTC calendar moment.
uint32_t Utc(int y, int mo, int d, int h, int mi = 0) {
  // The fields are read as UTC whatever time zone the test has set. Utc(2021, 6, 1, 12) is
  // 1622548800, a number the stored records below use.
  return TimeUtils::ToUtcSecond(DateTime::FromFields(y, mo, d, h, mi, 0, DateTime::Kind::Utc));
}

class DailyResetTest : public testing_support::EngineTest {
 protected:
  // One start of the game at a wall-clock moment: a new engine, whose new model logs in.
  DailyResetModel& StartAt(uint32_t utcSecond) {
    RestartEngine();
    _wall = utcSecond;
    _real += 10.0;  // a new start is more than a second of real time later
    TimeUtils::SetWallClock([this] { return _wall; });
    engine::Time::SetRealtimeSource([this] { return _real; });
    DailyResetModel::inst().Login();
    return DailyResetModel::inst();
  }
  static std::string Stored() { return engine::Prefs::GetString(persistence::PrefsDef::DAILY_RESET); }

  double _wall = 0;
  double _real = 0;
};

TEST_F(DailyResetTest, FirstStartAndCountersAcrossADayChange) {
  ScopedTimeZone zone("Asia/Shanghai");
  const uint32_t first = Utc(2021, 3, 1, 2);  // 10:00 in Shanghai
  auto& model = StartAt(first);
  // The record is compared as raw text, so the names and the order of its members are fixed too.
  EXPECT_EQ(Stored(),
            "{\"LoginDay\":1,\"LastLoginUtc\":" + std::to_string(first) + ",\"JoinGameCnt\":0,\"HasSign\":0}");
  EXPECT_EQ(model.LoginDay(), 1);
  model.OnJoinGameOnce();
  model.OnJoinGameOnce();
  model.OnSignIn();
  EXPECT_TRUE(model.HasSignIn());

  // Same day, and the record survives an engine restart.
  RestartEngine();
  auto& same = StartAt(Utc(2021, 3, 1, 14));  // 22:00 local
  EXPECT_EQ(same.LoginDay(), 1);
  EXPECT_EQ(same.JoinGameCnt(), 2);
  EXPECT_TRUE(same.HasSignIn());
  // A second login on the same day keeps the time of the first.
  EXPECT_EQ(same.data()->LastLoginUtc, first);

  // This is 09:00 on 2 March in Shanghai, the next local day.
  const uint32_t next = Utc(2021, 3, 2, 1);
  auto& tomorrow = StartAt(next);
  EXPECT_EQ(tomorrow.LoginDay(), 2);
  EXPECT_EQ(tomorrow.JoinGameCnt(), 0);
  EXPECT_FALSE(tomorrow.HasSignIn());
  EXPECT_EQ(Stored(), "{\"LoginDay\":2,\"LastLoginUtc\":" + std::to_string(next) + ",\"JoinGameCnt\":0,\"HasSign\":0}");

  // LoginDay counts the days that passed, not the starts: 2 + 3 = 5.
  EXPECT_EQ(StartAt(Utc(2021, 3, 5, 1)).LoginDay(), 5);  // three days later
  EXPECT_EQ(StartAt(Utc(2021, 3, 4, 1)).LoginDay(), 5);  // clock set back a day
  // A start with an earlier clock leaves both the day count and the later login time untouched.
  EXPECT_EQ(DailyResetModel::inst().data()->LastLoginUtc, Utc(2021, 3, 5, 1));
}

TEST_F(DailyResetTest, TheDayEndsAtLocalMidnight) {
  struct Case {
    const char* what;
    const char* zone;
    uint32_t first, second;
    int expectedDays;
  };
  // Shanghai is UTC+8, so 15:00 and 16:30 UTC are 23:00 and 00:30 the next day. Across the 23-hour
  // day in New York the starts lie only 22 h 40 min apart, from 00:30 to 00:10, yet one day has
  // passed; dividing elapsed seconds by 86400 would give 0.
  const Case cases[] = {
      {"Shanghai: local day changes, UTC day does not", "Asia/Shanghai", Utc(2021, 3, 1, 15), Utc(2021, 3, 1, 16, 30),
       1},
      {"Shanghai: UTC day changes, local day does not", "Asia/Shanghai", Utc(2021, 3, 1, 17), Utc(2021, 3, 2, 15), 0},
      {"New York: UTC day changes, local day does not", "America/New_York", Utc(2021, 3, 1, 23, 30), Utc(2021, 3, 2, 1),
       0},
      {"New York: just after local midnight", "America/New_York", Utc(2021, 3, 2, 4, 50), Utc(2021, 3, 2, 5, 10), 1},
      {"New York: into the 23-hour spring day", "America/New_York", Utc(2021, 3, 13, 17), Utc(2021, 3, 14, 5, 30), 1},
      {"New York: across the 23-hour day", "America/New_York", Utc(2021, 3, 14, 5, 30), Utc(2021, 3, 15, 4, 10), 1},
      {"New York: across the 25-hour autumn day", "America/New_York", Utc(2021, 11, 7, 3, 50), Utc(2021, 11, 8, 4, 50),
       1},
      {"New York: two days over both changes", "America/New_York", Utc(2021, 11, 6, 3, 50), Utc(2021, 11, 8, 4, 50), 2},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    // Without a stored record the first start counts as day 1, so rows do not build on each other.
    engine::Prefs::DeleteKey(persistence::PrefsDef::DAILY_RESET);
    StartAt(c.first);
    EXPECT_EQ(StartAt(c.second).LoginDay(), 1 + c.expectedDays) << c.what;
  }
}

TEST_F(DailyResetTest, DamagedRecordStartsAFreshOne) {
  // The list covers text that is not JSON, JSON that is not an object, a wrong type, numbers
  // beyond the range of the member, and values below its minimum, such as day 0.
  for (const char* damaged :
       {"{not json", "[1,2]", R"({"LoginDay":"two"})", R"({"LoginDay":1e400})", R"({"LoginDay":4294967296})",
        R"({"LoginDay":0})", R"({"JoinGameCnt":-3})", R"({"LastLoginUtc":-1})"}) {
    _log->Clear();
    engine::Prefs::SetString(persistence::PrefsDef::DAILY_RESET, damaged);
    const uint32_t now = Utc(2021, 6, 1, 12);
    auto& model = StartAt(now);
    EXPECT_TRUE(_log->Contains("@DailyResetModel the daily record is damaged", engine::LogLevel::Error)) << damaged;
    EXPECT_EQ(model.LoginDay(), 1);
    // The fresh record also replaces the damaged one in storage.
    EXPECT_EQ(Stored(),
              "{\"LoginDay\":1,\"LastLoginUtc\":" + std::to_string(now) + ",\"JoinGameCnt\":0,\"HasSign\":0}");
  }
  // Members that are missing keep their defaults; that is not damage.
  engine::Prefs::SetString(persistence::PrefsDef::DAILY_RESET, R"({"LoginDay":4,"LastLoginUtc":1622548800})");
  _log->Clear();
  // The start falls on the very second of the stored login, so it is the same day in any time zone
  // and the count stays 4.
  EXPECT_EQ(StartAt(1622548800).LoginDay(), 4);
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
}

TEST_F(DailyResetTest, CountersAtTheTopOfTheirRangeStayThere) {
  engine::Prefs::SetString(persistence::PrefsDef::DAILY_RESET,
                           R"({"LoginDay":2147483646,"LastLoginUtc":1622548800,"JoinGameCnt":2147483647})");
  auto& model = StartAt(Utc(2021, 6, 9, 12));  // eight days later
  // Adding eight days to 2147483646 would pass the largest int, so the count stops at 2147483647.
  EXPECT_EQ(model.LoginDay(), 2147483647);
  EXPECT_EQ(model.JoinGameCnt(), 0);
  engine::Prefs::SetString(persistence::PrefsDef::DAILY_RESET,
                           R"({"LoginDay":5,"LastLoginUtc":1622548800,"JoinGameCnt":2147483647})");
  auto& same = StartAt(1622548800);
  // The counter is already at the largest int, and one more join must not overflow it.
  same.OnJoinGameOnce();
  EXPECT_EQ(same.JoinGameCnt(), 2147483647);
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
}

TEST_F(DailyResetTest, CountersBeforeLoginAreRefused) {
  // The model is taken directly and not through StartAt, so Login has not run.
  auto& model = DailyResetModel::inst();
  model.OnJoinGameOnce();
  model.OnSignIn();
  EXPECT_EQ(model.LoginDay(), 1);
  EXPECT_EQ(model.JoinGameCnt(), 0);
  EXPECT_FALSE(model.HasSignIn());
  // Refused calls must not create a record, as the next Login would find it.
  EXPECT_FALSE(engine::Prefs::HasKey(persistence::PrefsDef::DAILY_RESET));
  EXPECT_TRUE(_log->Contains("@DailyResetModel OnJoinGameOnce before Login", engine::LogLevel::Warning));
}

}  // namespace
