#pragma once
// Per-day counters that start afresh on each new calendar day of the local
// time zone: the running login-day number, games joined today and whether
// today's sign-in has been taken. Stored as one JSON string in the engine's
// preference store under PrefsDef::DAILY_RESET; a day change is looked for
// once per start, by Login.

#include <cstdint>
#include <optional>
#include <string>

namespace persistence {

// Stored compactly with the members in this order, e.g.
// {"LoginDay":1,"LastLoginUtc":1614556800,"JoinGameCnt":0,"HasSign":0}.
struct DailyData {
  // 1 on the first day, then increased by the days that passed at each day change.
  int32_t LoginDay = 1;
  // UTC second of the first start of the current day.
  uint32_t LastLoginUtc = 0;
  int32_t JoinGameCnt = 0;
  // 1 once today's sign-in is taken.
  int32_t HasSign = 0;

  // The stored record, or none when there is none. A stored text that is not
  // the JSON of a record also gives none, with `why` saying why.
  static std::optional<DailyData> FetchCache(std::string* why = nullptr);
  static void Save(const DailyData& data);
  // Starts a new day `deltaDays` after the last one, stamped with the current UTC second.
  void Reset(int32_t deltaDays);

  std::string ToJson() const;
  static bool FromJson(const std::string& text, DailyData& out, std::string* why = nullptr);
};

class DailyResetModel {
 public:
  // The session's model and its record, kept in the engine's context and made on first use.
  static DailyResetModel& inst();

  // Loads or creates the record and applies a day change. Start-up calls it once.
  void Login();
  void CheckDayChange();

  int LoginDay() const { return _dataCache ? _dataCache->LoginDay : 1; }
  int JoinGameCnt() const { return _dataCache ? _dataCache->JoinGameCnt : 0; }
  bool HasSignIn() const { return _dataCache && _dataCache->HasSign > 0; }
  // Both need Login first; before it they are refused with a warning.
  void OnJoinGameOnce();
  void OnSignIn();

  const std::optional<DailyData>& data() const { return _dataCache; }

 private:
  std::optional<DailyData> _dataCache;
};

}  // namespace persistence
