#pragma once
// The content of the typed save file: one array per value type, each entry a
// key and its value. Within one array a key occurs at most once; the same key
// may sit in several arrays. Entries keep the order in which their keys were
// first stored.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace persistence {

struct StringItem {
  std::string Key;
  std::string Value;
};
struct IntItem {
  std::string Key;
  int32_t Value = 0;
};
struct UintItem {
  std::string Key;
  uint32_t Value = 0;
};
struct FloatItem {
  std::string Key;
  float Value = 0.0f;
};
struct BoolItem {
  std::string Key;
  bool Value = false;
};

class PrefsModel {
 public:
  std::vector<StringItem> StringData;
  std::vector<IntItem> IntData;
  std::vector<UintItem> UintData;
  std::vector<FloatItem> FloatData;
  std::vector<BoolItem> BoolData;

  // --- lookups ---
  // The array searched is chosen by the default's type (std::string, int32_t,
  // uint32_t, float, bool); a default of any other type, or an empty one,
  // comes back unchanged.
  std::any GetValueFromKey(std::string_view key, const std::any& defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  uint32_t GetUint(std::string_view key, uint32_t defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  bool GetBool(std::string_view key, bool defaultValue) const;

  // --- changes ---
  // Overwrites the value when the key is in the value type's array, otherwise appends.
  void UpdateOrAddData(std::string_view key, std::string_view value);
  void UpdateOrAddData(std::string_view key, const char* value) { UpdateOrAddData(key, std::string_view(value)); }
  void UpdateOrAddData(std::string_view key, int32_t value);
  void UpdateOrAddData(std::string_view key, uint32_t value);
  void UpdateOrAddData(std::string_view key, float value);
  void UpdateOrAddData(std::string_view key, bool value);

  bool HasKey(std::string_view key) const;
  bool HasKeyForString(std::string_view key) const;
  bool HasKeyForInt(std::string_view key) const;
  bool HasKeyForUint(std::string_view key) const;
  bool HasKeyForFloat(std::string_view key) const;
  bool HasKeyForBool(std::string_view key) const;

  // Removes the key from all five arrays.
  void DeleteKey(std::string_view key);
  void DeleteString(std::string_view key);
  void DeleteInt(std::string_view key);
  void DeleteUint(std::string_view key);
  void DeleteFloat(std::string_view key);
  void DeleteBool(std::string_view key);

  // --- the file text ---
  // Compact JSON, members in declaration order, each entry {"Key":…,"Value":…}.
  std::string ToJson() const;
  // Missing members are empty arrays; false with the reason in `why` when the
  // text is not the JSON of a model.
  static bool FromJson(std::string_view text, PrefsModel& out, std::string* why = nullptr);
  // What can still be read from a text FromJson refused: every entry that is
  // whole, before and after any damage. `lost` gets a name for each entry
  // that was dropped (its member and key where they can be read).
  static void Recover(std::string_view text, PrefsModel& out, std::vector<std::string>& lost);
};

}  // namespace persistence
