#pragma once
// The key/value preference store: int32 and string values. The engine writes
// it at the end of any frame in which a value changed, by atomic replace of
// one file in the persistent data folder.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static void SetInt(std::string_view key, int32_t value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes now when anything changed since the last write.
  static void Save();

  // The store's file; opening reads it. A damaged file is reported and kept
  // as "<name>.corrupt" (or the next free "<name>.corrupt.N"); every value
  // that can still be read is kept. When no backup can be made the file is
  // left alone and changes are not saved.
  static void Open(const std::string& filePath);
  static const std::string& filePath();
  static bool dirty();
  static void Close();  // saves, then forgets everything (tests, shutdown)
};

}  // namespace engine
