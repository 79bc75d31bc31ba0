#include "game/persistence/DailyResetModel.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/app/TimeUtils.h"
#include "game/persistence/PrefsDef.h"

namespace persistence {

namespace {
using Json = nlohmann::ordered_json;

// Reads an optional integer member: an absent or null one leaves `out` at its default, while a
// string, fraction or boolean throws.
template <class T>
void ReadMember(const Json& doc, const char* name, T& out) {
  auto it = doc.find(name);
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_number_integer() && !it->is_number_unsigned())
    throw std::invalid_argument(fmt::format("{} is not an integer", name));
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each kind
  // gets its own check before narrowing. 3000000000 fits the uint32_t LastLoginUtc but throws for
  // the int32_t LoginDay; -1 takes the signed path below and throws for LastLoginUtc.
  if (it->is_number_unsigned()) {
    const uint64_t v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
      throw std::out_of_range(fmt::format("{} is out of range", name));
    out = static_cast<T>(v);
    return;
  }
  const int64_t v = it->get<int64_t>();
  if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      v > static_cast<int64_t>(std::numeric_limits<T>::max()))
    throw std::out_of_range(fmt::format("{} is out of range", name));
  out = static_cast<T>(v);
}

// Counters only grow; at the top of their range they stay there instead of
// wrapping to a negative day or count.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  int32_t sum = 0;
  // The sign of b alone gives the direction, since a sum can only overflow upwards when both
  // operands are positive: 2147483647 + 1 gives 2147483647.
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
  return sum;
}
}  // namespace

// --- DailyData ---------------------------------------------------------------------

std::string DailyData::ToJson() const {
  Json doc = Json::object();
  doc["LoginDay"] = LoginDay;
  doc["LastLoginUtc"] = LastLoginUtc;
  doc["JoinGameCnt"] = JoinGameCnt;
  doc["HasSign"] = HasSign;
  return doc.dump();
}

bool DailyData::FromJson(const std::string& text, DailyData& out, std::string* why) {
  try {
    const Json doc = Json::parse(text);
    if (!doc.is_object()) throw std::invalid_argument("the daily record is not a JSON object");
    DailyData data;
    ReadMember(doc, "LoginDay", data.LoginDay);
    ReadMember(doc, "LastLoginUtc", data.LastLoginUtc);
    ReadMember(doc, "JoinGameCnt", data.JoinGameCnt);
    ReadMember(doc, "HasSign", data.HasSign);
    // Day numbers start at 1 and counts at 0; anything else was not written by this model.
    if (data.LoginDay < 1) throw std::out_of_range("LoginDay is below 1");
    if (data.JoinGameCnt < 0) throw std::out_of_range("JoinGameCnt is negative");
    out = data;
    return true;
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return false;
  }
}

std::optional<DailyData> DailyData::FetchCache(std::string* why) {
  const std::string stored = engine::Prefs::GetString(PrefsDef::DAILY_RESET, "");
  if (stored.empty()) return std::nullopt;
  DailyData data;
  if (!FromJson(stored, data, why)) return std::nullopt;
  return data;
}

void DailyData::Save(const DailyData& data) { engine::Prefs::SetString(PrefsDef::DAILY_RESET, data.ToJson()); }

void DailyData::Reset(int32_t deltaDays) {
  LoginDay = SaturatingAdd(LoginDay, deltaDays);
  LastLoginUtc = app::TimeUtils::UtcSecond();
  JoinGameCnt = 0;
  HasSign = 0;
}

// --- DailyResetModel -----------------------------------------------------------------

DailyResetModel& DailyResetModel::inst() { return engine::Context::Current().Get<DailyResetModel>(); }

void DailyResetModel::Login() {
  std::string error;
  _dataCache = DailyData::FetchCache(&error);
  if (_dataCache) {
    CheckDayChange();
    return;
  }
  if (!error.empty()) {
    // A damaged record would otherwise fail every start; the counters are
    // only per-day values, so a fresh record is the sound way on.
    engine::Log::Error(fmt::format("@DailyResetModel the daily record is damaged ({}); starting a new one. It was: {}",
                                   error, engine::Prefs::GetString(PrefsDef::DAILY_RESET, "")));
  }
  DailyData fresh;
  fresh.LoginDay = 1;
  // A delta of 0 keeps LoginDay at 1; the call is there for the time stamp and the zeroed
  // counters.
  fresh.Reset(0);
  _dataCache = fresh;
  DailyData::Save(fresh);
}

void DailyResetModel::CheckDayChange() {
  if (!_dataCache) return;
  // Dropping the time of day counts calendar dates instead of elapsed hours: starts at 23:50 and
  // 00:10 are one day apart.
  const app::DateTime lastDay = app::TimeUtils::FromEpochSeconds(_dataCache->LastLoginUtc).Date();
  const app::DateTime today = app::TimeUtils::NowLocal().Date();
  // Both are local midnights, so the difference is a whole number of days
  // even when a daylight-saving change lies between them.
  const auto days = static_cast<int32_t>(std::floor(today.SecondsSince(lastDay) / 86400.0 + 1e-9));
  // Zero means another start on the same date, a negative value a clock that was set back; both
  // leave the record alone. A gap of 3 days takes LoginDay from 5 to 8 in one step, so it counts
  // calendar days and not days played.
  if (days <= 0) return;
  _dataCache->Reset(days);
  DailyData::Save(*_dataCache);
}

void DailyResetModel::OnJoinGameOnce() {
  VAVU_CHECK_AT(Warning, _dataCache, "@DailyResetModel OnJoinGameOnce before Login: nothing is counted");
  _dataCache->JoinGameCnt = SaturatingAdd(_dataCache->JoinGameCnt, 1);
  DailyData::Save(*_dataCache);
}

void DailyResetModel::OnSignIn() {
  VAVU_CHECK_AT(Warning, _dataCache, "@DailyResetModel OnSignIn before Login: nothing is recorded");
  _dataCache->HasSign = 1;
  DailyData::Save(*_dataCache);
}

}  // namespace persistence
