#pragma once
// The frame's file-backed store of typed values (string, int, uint, float,
// bool): one JSON save file in the persistent data folder, optionally
// scrambled, cached in memory as a PrefsModel, plus plain JSON side files.
// Main thread only. With automatic saving on, every change rewrites the file,
// so the store is meant for tens of keys.
//
// A write the file system refuses (a full disk, a folder gone) never throws
// into whoever changed a value: the value stays in the cache, the first
// failure of a run of them writes one error line, the next save tries again,
// and the store's owner asks lastSaveFailed() (or takes ManualySave's answer).
// A save file that exists but cannot be read is served as empty and not
// written over until it is replaced on purpose (DeleteAll, Overwrite...). A
// save file that does not parse is kept as "<file>.corrupt" (or the next free
// "<file>.corrupt.N") and replaced by one holding every entry that was still
// whole, with a log line naming the entries lost.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/PrefsModel.h"

namespace persistence {

class PrefsManager {
 public:
  // The session's store, kept in the engine's context and made (uninitialised) on first use.
  static PrefsManager& inst();
  // Whether inst() has made the store (asking does not make it).
  static bool Exists();

  // Scrambling is on exactly when a codeword is given; it must not be empty.
  void Initialize(bool autoSaveData, std::string saveFileName,
                  std::optional<std::string> encryptionCodeword = std::nullopt);
  bool hasInit() const { return _hasInit; }

  // --- values ---
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int32_t value);
  void SetUint(std::string_view key, uint32_t value);
  void SetFloat(std::string_view key, float value);
  void SetBool(std::string_view key, bool value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  uint32_t GetUint(std::string_view key, uint32_t defaultValue = 0);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  bool GetBool(std::string_view key, bool defaultValue = false);

  // --- arrays, stored as one string value joined with "," ---
  // Flags are written "True"/"False"; an empty array stores the empty string.
  void SetStringArray(std::string_view key, const std::vector<std::string>& values);
  void SetIntArray(std::string_view key, const std::vector<int32_t>& values);
  void SetUintArray(std::string_view key, const std::vector<uint32_t>& values);
  void SetFloatArray(std::string_view key, const std::vector<float>& values);
  void SetBoolArray(std::string_view key, const std::vector<bool>& values);
  // Empty without a (non-empty) string value. Elements are split at every ",";
  // a piece that is not a number or flag raises app::FormatError.
  std::vector<std::string> GetStringArray(std::string_view key);
  std::vector<int32_t> GetIntArray(std::string_view key);
  std::vector<uint32_t> GetUintArray(std::string_view key);
  std::vector<float> GetFloatArray(std::string_view key);
  std::vector<bool> GetBoolArray(std::string_view key);

  // --- keys ---
  bool HasKey(std::string_view key);
  bool HasKeyForString(std::string_view key);
  bool HasKeyForInt(std::string_view key);
  bool HasKeyForUint(std::string_view key);
  bool HasKeyForFloat(std::string_view key);
  bool HasKeyForBool(std::string_view key);
  // Each delete saves afterwards (subject to automatic saving).
  void DeleteKey(std::string_view key);
  void DeleteString(std::string_view key);
  void DeleteInt(std::string_view key);
  void DeleteUint(std::string_view key);
  void DeleteFloat(std::string_view key);
  void DeleteBool(std::string_view key);
  void DeleteAll();

  // --- the save file ---
  // Saves even with automatic saving off. False, with the reason in `why`,
  // when the file could not be written.
  bool ManualySave(std::string* why = nullptr);
  // True also when nothing was due (automatic saving off, no manual save).
  bool SaveSaveFile(bool manualSave, std::string* why = nullptr);
  // True while the cached values are not all on disk: the last write failed
  // or the unread save file is being kept. False again once a write lands.
  bool lastSaveFailed() const { return _lastSaveFailed; }
  // Loads (creating the file when missing) and returns the cached model.
  PrefsModel& GetSaveFile();
  std::string GetSaveFilePath() const;
  bool DoesSaveFileExist() const;
  void CheckSaveFileExists();
  void CreateNewSaveFile();
  // The file's text as stored (scrambled when scrambling is on).
  std::string GetSaveFileAsJson();
  // New content for the file (scrambled on the way); the next access reloads it.
  void OverwriteLocalSaveFile(std::string_view data);

  // --- side files "<data folder>/<fileName>.json", never scrambled ---
  // A name that would lead outside the data folder is refused with an error
  // line, as is a file that cannot be written; both answer false.
  bool WriteStringAsJson(std::string_view fileName, std::string_view text, std::string* why = nullptr);
  // "" when the file does not exist, cannot be read (with an error line) or
  // the name is refused.
  std::string ReadFileAsString(std::string_view fileName);

 private:
  bool RequireInit(const char* operation) const;
  template <class V>
  void AddDataToSaveFile(std::string_view key, const V& value);
  bool WriteToSaveFile(std::string_view data, std::string* why = nullptr);
  std::string SideFilePath(std::string_view fileName) const;

  bool _hasInit = false;
  bool _autoSaveData = true;
  std::string _saveFileName;
  bool _scrambleSaveData = false;
  std::string _encryptionCodeword;
  std::optional<PrefsModel> _latestData;
  bool _lastSaveFailed = false;
  // The save file is there but could not be read: saves of the cache would
  // replace what may still be in it.
  bool _keepUnreadFile = false;
};

}  // namespace persistence
