#pragma once
// The key/value preference store: int32 and string values. The engine writes
// it at the end of any frame in which a value changed, by atomic replace of
// one file in the persistent data folder; that write (with its flush to disk)
// runs on a thread of the store's own, so the frame does not wait for the disk.

#include <cstddef>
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
  // Writes now when anything changed since the last write (after any
  // background write still under way).
  static void Save();
  // The same write, handed to the store's writer thread (the engine's end of frame).
  static void SaveInBackground();
  // Waits until every background write has landed, and delivers the log lines
  // they wrote. Opening another file and closing wait the same way.
  static void Flush();
  // True while the values last handed to be written are not on disk: the
  // write failed (a full disk, a folder gone) or the store may not be written
  // over. False again once a write lands.
  static bool lastSaveFailed();

  // A store file larger than this is not a store of a few small values: it
  // is refused by its size, before anything is read.
  static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

  // The store's file; opening reads it. A damaged file is reported and kept
  // as "<name>.corrupt" (or the next "<name>.corrupt.N"); every value
  // that can still be read is kept, before and after a syntax fault alike,
  // and the log line names the keys lost. When no backup can be made the
  // file is left alone and changes are not saved; so is a file larger than
  // kMaxFileBytes. Temporary files that an interrupted write of the same
  // file left behind are removed.
  static void Open(const std::string& filePath);
  static const std::string& filePath();
  static bool dirty();
  static void Close();  // saves, then forgets everything (tests, shutdown)
};

}  // namespace engine
