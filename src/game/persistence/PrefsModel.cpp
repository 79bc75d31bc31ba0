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

// One entry of the member's array; an entry without a field keeps the
// field's default. Throws when the entry or its value has the wrong type.
template <class Item, class FromJson>
Item EntryFrom(const Json& entry, const char* member, FromJson fromJson) {
  if (!entry.is_object()) throw std::invalid_argument(fmt::format("an entry of {} is not an object", member));
  Item item;
  if (auto k = entry.find("Key"); k != entry.end() && !k->is_null()) item.Key = k->get<std::string>();
  if (auto v = entry.find("Value"); v != entry.end() && !v->is_null()) item.Value = fromJson(*v);
  return item;
}

// Reads one member's array.
template <class Item, class FromJson>
void ReadArray(const Json& doc, const char* member, std::vector<Item>& out, FromJson fromJson) {
  auto it = doc.find(member);
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_array()) throw std::invalid_argument(fmt::format("{} is not an array", member));
  for (const Json& entry : *it) out.push_back(EntryFrom<Item>(entry, member, fromJson));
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

namespace {
std::string StringFrom(const Json& v) { return v.get<std::string>(); }
float FloatFrom(const Json& v) {
  if (!v.is_number()) throw std::invalid_argument(fmt::format("{} is not a number", v.dump()));
  return v.get<float>();
}
bool BoolFrom(const Json& v) { return v.get<bool>(); }

// The members in file order, for the recovery below.
constexpr const char* kMembers[] = {"StringData", "IntData", "UintData", "FloatData", "BoolData"};

// Adds one entry to the member's array; throws when it does not read.
void AddEntry(size_t member, const Json& entry, PrefsModel& m) {
  const char* name = kMembers[member];
  switch (member) {
    case 0:
      m.StringData.push_back(EntryFrom<StringItem>(entry, name, StringFrom));
      break;
    case 1:
      m.IntData.push_back(EntryFrom<IntItem>(entry, name, IntegerFrom<int32_t>));
      break;
    case 2:
      m.UintData.push_back(EntryFrom<UintItem>(entry, name, IntegerFrom<uint32_t>));
      break;
    case 3:
      m.FloatData.push_back(EntryFrom<FloatItem>(entry, name, FloatFrom));
      break;
    default:
      m.BoolData.push_back(EntryFrom<BoolItem>(entry, name, BoolFrom));
      break;
  }
}

// How a lost entry is named in the log: its key when that can be read.
std::string EntryName(const Json& entry, const char* member) {
  if (entry.is_object())
    if (auto k = entry.find("Key"); k != entry.end() && k->is_string())
      return fmt::format("{} '{}'", member, k->get<std::string>());
  return fmt::format("an entry of {}", member);
}

size_t SpaceEnd(std::string_view text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return at;
}

// The key of an entry that does not parse as a whole, when its "Key" text
// still reads; empty otherwise.
std::string KeyOfDamaged(std::string_view entry) {
  const size_t at = entry.find("\"Key\"");
  if (at == std::string_view::npos) return {};
  size_t k = SpaceEnd(entry, at + 5);
  if (k >= entry.size() || entry[k] != ':') return {};
  k = SpaceEnd(entry, k + 1);
  if (k >= entry.size() || entry[k] != '"') return {};
  for (size_t e = k + 1; e < entry.size(); ++e) {
    if (entry[e] == '\\') {
      ++e;
    } else if (entry[e] == '"') {
      const Json key = Json::parse(entry.substr(k, e - k + 1), nullptr, false);
      return key.is_string() ? key.get<std::string>() : std::string();
    }
  }
  return {};
}

// The entries of a text that does not parse. Entries hold no braces of
// their own, so each "{" up to the next "}" outside a text is tried as one;
// the array it belongs to is the last member name before it. Damage loses
// the entries it touches, and the scan goes on at the next "{".
void ScanEntries(std::string_view text, PrefsModel& out, std::vector<std::string>& lost) {
  std::vector<std::pair<size_t, size_t>> headers;  // (position, member)
  for (size_t m = 0; m < std::size(kMembers); ++m) {
    const std::string quoted = fmt::format("\"{}\"", kMembers[m]);
    for (size_t at = text.find(quoted); at != std::string_view::npos; at = text.find(quoted, at + 1)) {
      // Only a member name followed by its array: a key may carry the same text.
      size_t k = SpaceEnd(text, at + quoted.size());
      if (k < text.size() && text[k] == ':') k = SpaceEnd(text, k + 1);
      if (k < text.size() && text[k] == '[') headers.emplace_back(at, m);
    }
  }
  std::sort(headers.begin(), headers.end());
  // Damage can make the look-ahead re-read one stretch from many starts; past
  // this many steps the rest counts as unreadable, so the scan stays linear.
  int64_t budget = static_cast<int64_t>(text.size()) * 16 + 4096;
  for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    size_t close = std::string_view::npos;
    bool inText = false, container = false;
    for (size_t k = open + 1; k < text.size() && --budget > 0; ++k) {
      const char c = text[k];
      if (inText) {
        if (c == '\\')
          ++k;
        else if (c == '"')
          inText = false;
      } else if (c == '"') {
        inText = true;
      } else if (c == '{') {
        container = true;  // the file itself, not an entry
        break;
      } else if (c == '}') {
        close = k;
        break;
      }
    }
    if (container) continue;
    auto header = std::upper_bound(headers.begin(), headers.end(), std::pair<size_t, size_t>(open, 0));
    // A text that does not end (a quote lost) runs to the end: the entry is
    // taken as far as the next "}" to name it, and the scan goes on after it.
    const bool unended = close == std::string_view::npos;
    if (unended) close = std::min(text.find('}', open), text.size() - 1);
    const Json entry =
        unended ? Json(Json::value_t::discarded) : Json::parse(text.substr(open, close - open + 1), nullptr, false);
    if (header == headers.begin()) {
      if (!entry.is_discarded()) lost.emplace_back("an entry outside the five arrays");
      continue;
    }
    const size_t member = std::prev(header)->second;
    if (entry.is_discarded()) {
      const std::string key = KeyOfDamaged(text.substr(open, close - open + 1));
      lost.push_back(key.empty() ? fmt::format("a damaged entry of {} at byte {}", kMembers[member], open)
                                 : fmt::format("{} '{}' (damaged)", kMembers[member], key));
      continue;
    }
    try {
      AddEntry(member, entry, out);
    } catch (const std::exception&) {
      lost.push_back(EntryName(entry, kMembers[member]));
    }
    open = close;  // a whole entry, even of the wrong type: its texts are not tried as entries
  }
}
}  // namespace

void PrefsModel::Recover(std::string_view text, PrefsModel& out, std::vector<std::string>& lost) {
  PrefsModel model;
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    ScanEntries(text, model, lost);
  } else if (!doc.is_object()) {
    lost.emplace_back("everything: the save file is not a JSON object");
  } else {
    for (size_t m = 0; m < std::size(kMembers); ++m) {
      auto it = doc.find(kMembers[m]);
      if (it == doc.end() || it->is_null()) continue;
      if (!it->is_array()) {
        lost.push_back(fmt::format("every entry of {}: it is not an array", kMembers[m]));
        continue;
      }
      for (const Json& entry : *it) {
        try {
          AddEntry(m, entry, model);
        } catch (const std::exception&) {
          lost.push_back(EntryName(entry, kMembers[m]));
        }
      }
    }
  }
  out = std::move(model);
}

bool PrefsModel::FromJson(std::string_view text, PrefsModel& out, std::string* why) {
  try {
    const Json doc = Json::parse(text.begin(), text.end());
    if (!doc.is_object()) throw std::invalid_argument("the save file is not a JSON object");
    PrefsModel model;
    ReadArray(doc, "StringData", model.StringData, StringFrom);
    ReadArray(doc, "IntData", model.IntData, IntegerFrom<int32_t>);
    ReadArray(doc, "UintData", model.UintData, IntegerFrom<uint32_t>);
    ReadArray(doc, "FloatData", model.FloatData, FloatFrom);
    ReadArray(doc, "BoolData", model.BoolData, BoolFrom);
    out = std::move(model);
    return true;
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return false;
  }
}

}  // namespace persistence
