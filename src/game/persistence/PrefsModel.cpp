#include "game/persistence/PrefsModel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace persistence {

namespace {

template <class Item>
const Item* FindItem(const std::vector<Item>& items, std::string_view key) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.Key == key; });
  return it == items.end() ? nullptr : &*it;
}

template <class Item, class V>
void Upsert(std::vector<Item>& items, std::string_view key, V&& value) {
  for (Item& i : items)
    if (i.Key == key) {
      i.Value = std::forward<V>(value);
      return;
    }
  Item item;
  item.Key = std::string(key);
  item.Value = std::forward<V>(value);
  items.push_back(std::move(item));
}

template <class Item>
void Erase(std::vector<Item>& items, std::string_view key) {
  std::erase_if(items, [&](const Item& i) { return i.Key == key; });
}

using Json = nlohmann::ordered_json;

// A float goes into the file with the fewest digits that read back as the
// same float (0.1f is written 0.1, not 0.10000000149011612).
Json FloatJson(float v) {
  if (!std::isfinite(v)) return Json(nullptr);  // JSON has no NaN or infinity
  return Json(std::stod(fmt::format("{}", v)));
}

template <class Item, class ToJson>
Json ArrayJson(const std::vector<Item>& items, ToJson toJson) {
  Json arr = Json::array();
  for (const Item& i : items) {
    Json entry = Json::object();
    entry["Key"] = i.Key;
    entry["Value"] = toJson(i.Value);
    arr.push_back(std::move(entry));
  }
  return arr;
}

// Reads one member's array; an entry without a field keeps the field's default.
template <class Item, class FromJson>
void ReadArray(const Json& doc, const char* member, std::vector<Item>& out, FromJson fromJson) {
  auto it = doc.find(member);
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_array()) throw std::invalid_argument(fmt::format("{} is not an array", member));
  for (const Json& entry : *it) {
    if (!entry.is_object()) throw std::invalid_argument(fmt::format("an entry of {} is not an object", member));
    Item item;
    if (auto k = entry.find("Key"); k != entry.end() && !k->is_null()) item.Key = k->get<std::string>();
    if (auto v = entry.find("Value"); v != entry.end() && !v->is_null()) item.Value = fromJson(*v);
    out.push_back(std::move(item));
  }
}

template <class T>
T IntegerFrom(const Json& v) {
  if (!v.is_number_integer() && !v.is_number_unsigned())
    throw std::invalid_argument(fmt::format("{} is not an integer", v.dump()));
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
      throw std::out_of_range(fmt::format("{} is out of range", u));
    return static_cast<T>(u);
  }
  const int64_t i = v.get<int64_t>();
  if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      i > static_cast<int64_t>(std::numeric_limits<T>::max()))
    throw std::out_of_range(fmt::format("{} is out of range", i));
  return static_cast<T>(i);
}

}  // namespace

std::any PrefsModel::GetValueFromKey(std::string_view key, const std::any& defaultValue) const {
  if (const auto* s = std::any_cast<std::string>(&defaultValue)) return GetString(key, *s);
  if (const auto* i = std::any_cast<int32_t>(&defaultValue)) return GetInt(key, *i);
  if (const auto* u = std::any_cast<uint32_t>(&defaultValue)) return GetUint(key, *u);
  if (const auto* f = std::any_cast<float>(&defaultValue)) return GetFloat(key, *f);
  if (const auto* b = std::any_cast<bool>(&defaultValue)) return GetBool(key, *b);
  return defaultValue;
}

std::string PrefsModel::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* i = FindItem(StringData, key);
  return i ? i->Value : std::string(defaultValue);
}
int32_t PrefsModel::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto* i = FindItem(IntData, key);
  return i ? i->Value : defaultValue;
}
uint32_t PrefsModel::GetUint(std::string_view key, uint32_t defaultValue) const {
  const auto* i = FindItem(UintData, key);
  return i ? i->Value : defaultValue;
}
float PrefsModel::GetFloat(std::string_view key, float defaultValue) const {
  const auto* i = FindItem(FloatData, key);
  return i ? i->Value : defaultValue;
}
bool PrefsModel::GetBool(std::string_view key, bool defaultValue) const {
  const auto* i = FindItem(BoolData, key);
  return i ? i->Value : defaultValue;
}

void PrefsModel::UpdateOrAddData(std::string_view key, std::string_view value) {
  Upsert(StringData, key, std::string(value));
}
void PrefsModel::UpdateOrAddData(std::string_view key, int32_t value) { Upsert(IntData, key, value); }
void PrefsModel::UpdateOrAddData(std::string_view key, uint32_t value) { Upsert(UintData, key, value); }
void PrefsModel::UpdateOrAddData(std::string_view key, float value) { Upsert(FloatData, key, value); }
void PrefsModel::UpdateOrAddData(std::string_view key, bool value) { Upsert(BoolData, key, value); }

bool PrefsModel::HasKey(std::string_view key) const {
  return HasKeyForString(key) || HasKeyForInt(key) || HasKeyForUint(key) || HasKeyForFloat(key) || HasKeyForBool(key);
}
bool PrefsModel::HasKeyForString(std::string_view key) const { return FindItem(StringData, key) != nullptr; }
bool PrefsModel::HasKeyForInt(std::string_view key) const { return FindItem(IntData, key) != nullptr; }
bool PrefsModel::HasKeyForUint(std::string_view key) const { return FindItem(UintData, key) != nullptr; }
bool PrefsModel::HasKeyForFloat(std::string_view key) const { return FindItem(FloatData, key) != nullptr; }
bool PrefsModel::HasKeyForBool(std::string_view key) const { return FindItem(BoolData, key) != nullptr; }

void PrefsModel::DeleteKey(std::string_view key) {
  DeleteString(key);
  DeleteInt(key);
  DeleteUint(key);
  DeleteFloat(key);
  DeleteBool(key);
}
void PrefsModel::DeleteString(std::string_view key) { Erase(StringData, key); }
void PrefsModel::DeleteInt(std::string_view key) { Erase(IntData, key); }
void PrefsModel::DeleteUint(std::string_view key) { Erase(UintData, key); }
void PrefsModel::DeleteFloat(std::string_view key) { Erase(FloatData, key); }
void PrefsModel::DeleteBool(std::string_view key) { Erase(BoolData, key); }

std::string PrefsModel::ToJson() const {
  Json doc = Json::object();
  doc["StringData"] = ArrayJson(StringData, [](const std::string& v) { return Json(v); });
  doc["IntData"] = ArrayJson(IntData, [](int32_t v) { return Json(v); });
  doc["UintData"] = ArrayJson(UintData, [](uint32_t v) { return Json(v); });
  doc["FloatData"] = ArrayJson(FloatData, FloatJson);
  doc["BoolData"] = ArrayJson(BoolData, [](bool v) { return Json(v); });
  // Text that is not valid UTF-8 is written with replacement characters
  // rather than failing the whole save.
  return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool PrefsModel::FromJson(std::string_view text, PrefsModel& out, std::string& error) {
  try {
    const Json doc = Json::parse(text.begin(), text.end());
    if (!doc.is_object()) throw std::invalid_argument("the save file is not a JSON object");
    PrefsModel model;
    ReadArray(doc, "StringData", model.StringData, [](const Json& v) { return v.get<std::string>(); });
    ReadArray(doc, "IntData", model.IntData, [](const Json& v) { return IntegerFrom<int32_t>(v); });
    ReadArray(doc, "UintData", model.UintData, [](const Json& v) { return IntegerFrom<uint32_t>(v); });
    ReadArray(doc, "FloatData", model.FloatData, [](const Json& v) {
      if (!v.is_number()) throw std::invalid_argument(fmt::format("{} is not a number", v.dump()));
      return v.get<float>();
    });
    ReadArray(doc, "BoolData", model.BoolData, [](const Json& v) { return v.get<bool>(); });
    out = std::move(model);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace persistence
