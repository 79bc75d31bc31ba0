#include "game/persistence/PrefsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "game/app/DateTime.h"
#include "game/persistence/TextScrambler.h"

namespace persistence {

namespace fs = std::filesystem;

namespace {

// Returns a view into the argument, so the text behind it must outlive the result. The casts
// matter because isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

template <class T>
T ParseNumber(std::string_view piece) {
  std::string_view s = Trim(piece);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T value{};
  bool read = false;
  if constexpr (std::is_floating_point_v<T>) {
    // Not every standard library reads floating point with from_chars; strtof
    // reads the same text in the "C" locale the game keeps.
    const std::string text(s);
    char* end = nullptr;
    errno = 0;
    value = static_cast<T>(std::strtod(text.c_str(), &end));
    read = !text.empty() && errno == 0 && end == text.c_str() + text.size() &&
           !std::isspace(static_cast<unsigned char>(text.front()));
  } else {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    read = ec == std::errc() && end == s.data() + s.size();
  }
  if (s.empty() || !read) throw app::FormatError(fmt::format("\"{}\" is not a number of the stored kind", piece));
  return value;
}

// Ignores case and surrounding white space, so " TRUE " passes, but "1" throws.
bool ParseFlag(std::string_view piece) {
  const std::string_view s = Trim(piece);
  auto equalsNoCase = [&](std::string_view word) {
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `word` as `s` has.
    return s.size() == word.size() && std::equal(s.begin(), s.end(), word.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  if (equalsNoCase("true")) return true;
  if (equalsNoCase("false")) return false;
  throw app::FormatError(fmt::format("\"{}\" is not True or False", piece));
}

// Empty pieces are kept: "a,,b" gives three elements, and an empty text gives one empty element,
// which is why GetStringArray deals with that case before calling.
std::vector<std::string> Split(const std::string& joined) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = joined.find(',', start);
    out.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Elements are joined without escaping, so a string element must not contain a comma: "a,b" and
// "c" would read back as three elements.
template <class T, class ToText>
std::string Join(const std::vector<T>& values, ToText toText) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out.push_back(',');
    out += toText(values[i]);
  }
  return out;
}

}  // namespace

PrefsManager& PrefsManager::inst() { return engine::Context::Current().Get<PrefsManager>(); }

bool PrefsManager::Exists() {
  return engine::Context::Exists() && engine::Context::Current().Find<PrefsManager>() != nullptr;
}

void PrefsManager::Initialize(bool autoSaveData, std::string saveFileName,
                              std::optional<std::string> encryptionCodeword) {
  VAVU_ASSERT(!encryptionCodeword || !encryptionCodeword->empty(),
              "PrefsManager::Initialize(): the codeword, when given, must not be empty");
  _autoSaveData = autoSaveData;
  _saveFileName = std::move(saveFileName);
  _scrambleSaveData = encryptionCodeword.has_value();
  _encryptionCodeword = encryptionCodeword.value_or("");
  // On a second call this makes the values come from the newly named file; changes not yet saved
  // to the former one are dropped.
  _latestData.reset();
  // Must be set before GetSaveFile, which asserts it. Loading right here means that a missing or
  // damaged file is dealt with at start-up and not at the first read.
  _hasInit = true;
  GetSaveFile();
}

bool PrefsManager::RequireInit(const char* operation) const {
  if (_hasInit) return true;
  engine::Log::Error(fmt::format("@PrefsManager {} before Initialize: there is no save file yet", operation));
  return false;
}

// --- values ------------------------------------------------------------------

template <class V>
void PrefsManager::AddDataToSaveFile(std::string_view key, const V& value) {
  if (!RequireInit("can't store a value")) return;
  GetSaveFile().UpdateOrAddData(key, value);
  // False marks an automatic save: with automatic saving off, the change stays in the cached model
  // until ManualySave.
  SaveSaveFile(false);
}

// The parameter type of each setter is passed on unchanged through V, and it is all that tells the
// model which kind of value to store.
void PrefsManager::SetString(std::string_view key, std::string_view value) { AddDataToSaveFile(key, value); }
void PrefsManager::SetInt(std::string_view key, int32_t value) { AddDataToSaveFile(key, value); }
void PrefsManager::SetUint(std::string_view key, uint32_t value) { AddDataToSaveFile(key, value); }
void PrefsManager::SetFloat(std::string_view key, float value) { AddDataToSaveFile(key, value); }
void PrefsManager::SetBool(std::string_view key, bool value) { AddDataToSaveFile(key, value); }

std::string PrefsManager::GetString(std::string_view key, std::string_view defaultValue) {
  // Returning here keeps an early read from reaching the assertion in GetSaveFile.
  if (!RequireInit("can't read a value")) return std::string(defaultValue);
  return GetSaveFile().GetString(key, defaultValue);
}
int32_t PrefsManager::GetInt(std::string_view key, int32_t defaultValue) {
  if (!RequireInit("can't read a value")) return defaultValue;
  return GetSaveFile().GetInt(key, defaultValue);
}
uint32_t PrefsManager::GetUint(std::string_view key, uint32_t defaultValue) {
  if (!RequireInit("can't read a value")) return defaultValue;
  return GetSaveFile().GetUint(key, defaultValue);
}
float PrefsManager::GetFloat(std::string_view key, float defaultValue) {
  if (!RequireInit("can't read a value")) return defaultValue;
  return GetSaveFile().GetFloat(key, defaultValue);
}
bool PrefsManager::GetBool(std::string_view key, bool defaultValue) {
  if (!RequireInit("can't read a value")) return defaultValue;
  return GetSaveFile().GetBool(key, defaultValue);
}

// --- arrays ------------------------------------------------------------------

void PrefsManager::SetStringArray(std::string_view key, const std::vector<std::string>& values) {
  // An array is an ordinary string value, so it shares its key with SetString: either call
  // replaces what the other stored, and DeleteString removes an array too.
  SetString(key, Join(values, [](const std::string& v) { return v; }));
}
void PrefsManager::SetIntArray(std::string_view key, const std::vector<int32_t>& values) {
  SetString(key, Join(values, [](int32_t v) { return std::to_string(v); }));
}
void PrefsManager::SetUintArray(std::string_view key, const std::vector<uint32_t>& values) {
  SetString(key, Join(values, [](uint32_t v) { return std::to_string(v); }));
}
void PrefsManager::SetFloatArray(std::string_view key, const std::vector<float>& values) {
  // The shortest text that reads back as the same float.
  SetString(key, Join(values, [](float v) { return fmt::format("{}", v); }));
}
void PrefsManager::SetBoolArray(std::string_view key, const std::vector<bool>& values) {
  SetString(key, Join(values, [](bool v) { return std::string(v ? "True" : "False"); }));
}

std::vector<std::string> PrefsManager::GetStringArray(std::string_view key) {
  const std::string joined = GetString(key, "");
  // An absent key, a stored empty array and a store that is not initialised all end here with an
  // empty result.
  if (joined.empty()) return {};
  return Split(joined);
}
std::vector<int32_t> PrefsManager::GetIntArray(std::string_view key) {
  std::vector<int32_t> out;
  // One bad piece throws out of the loop, so "1,2,x" gives the caller an exception and no partial
  // list. The other typed array getters work the same way.
  for (const std::string& piece : GetStringArray(key)) out.push_back(ParseNumber<int32_t>(piece));
  return out;
}
std::vector<uint32_t> PrefsManager::GetUintArray(std::string_view key) {
  std::vector<uint32_t> out;
  for (const std::string& piece : GetStringArray(key)) out.push_back(ParseNumber<uint32_t>(piece));
  return out;
}
std::vector<float> PrefsManager::GetFloatArray(std::string_view key) {
  std::vector<float> out;
  for (const std::string& piece : GetStringArray(key)) out.push_back(ParseNumber<float>(piece));
  return out;
}
std::vector<bool> PrefsManager::GetBoolArray(std::string_view key) {
  std::vector<bool> out;
  for (const std::string& piece : GetStringArray(key)) out.push_back(ParseFlag(piece));
  return out;
}

// --- keys --------------------------------------------------------------------

bool PrefsManager::HasKey(std::string_view key) {
  // RequireInit stands on the left so that GetSaveFile is not reached before Initialize; the
  // answer is then false.
  return RequireInit("can't look up a key") && GetSaveFile().HasKey(key);
}
bool PrefsManager::HasKeyForString(std::string_view key) {
  return RequireInit("can't look up a key") && GetSaveFile().HasKeyForString(key);
}
bool PrefsManager::HasKeyForInt(std::string_view key) {
  return RequireInit("can't look up a key") && GetSaveFile().HasKeyForInt(key);
}
bool PrefsManager::HasKeyForUint(std::string_view key) {
  return RequireInit("can't look up a key") && GetSaveFile().HasKeyForUint(key);
}
bool PrefsManager::HasKeyForFloat(std::string_view key) {
  return RequireInit("can't look up a key") && GetSaveFile().HasKeyForFloat(key);
}
bool PrefsManager::HasKeyForBool(std::string_view key) {
  return RequireInit("can't look up a key") && GetSaveFile().HasKeyForBool(key);
}

// Name is used both for the method defined here and for the PrefsModel method it calls, so the two
// classes must keep the same names.
#define VAVU_PREFS_DELETE(Name)                     \
  void PrefsManager::Name(std::string_view key) {   \
    if (!RequireInit("can't delete a key")) return; \
    GetSaveFile().Name(key);                        \
    SaveSaveFile(false);                            \
  }
VAVU_PREFS_DELETE(DeleteKey)
VAVU_PREFS_DELETE(DeleteString)
VAVU_PREFS_DELETE(DeleteInt)
VAVU_PREFS_DELETE(DeleteUint)
VAVU_PREFS_DELETE(DeleteFloat)
VAVU_PREFS_DELETE(DeleteBool)
#undef VAVU_PREFS_DELETE

void PrefsManager::DeleteAll() {
  if (!RequireInit("can't delete the save file's content")) return;
  _keepUnreadFile = false;
  WriteToSaveFile(PrefsModel().ToJson());
  _latestData = PrefsModel();
}

// --- the save file -------------------------------------------------------------

bool PrefsManager::ManualySave(std::string* why) { return SaveSaveFile(true, why); }

bool PrefsManager::SaveSaveFile(bool manualSave, std::string* why) {
  if (!RequireInit("can't save")) {
    if (why) *why = "the store is not initialised";
    return false;
  }
  if (!_autoSaveData && !manualSave) return true;
  const std::string json = GetSaveFile().ToJson();
  if (_keepUnreadFile) {
    if (why) *why = fmt::format("the save file {} could not be read and is kept as it is", GetSaveFilePath());
    _lastSaveFailed = true;
    return false;
  }
  return WriteToSaveFile(json, why);
}

PrefsModel& PrefsManager::GetSaveFile() {
  VAVU_ASSERT(_hasInit, "PrefsManager::GetSaveFile(): Initialize must come first");
  CheckSaveFileExists();
  if (_latestData) return *_latestData;
  std::string stored;
  if (!engine::ReadWholeFile(GetSaveFilePath(), stored)) {
    // Missing: its creation failed above and said so. There but unreadable:
    // it is left alone, and the values of this session stay in memory.
    if (engine::FileExists(GetSaveFilePath())) {
      engine::Log::Error(
          fmt::format("@PrefsManager can't read the save file {}: it is kept as it is, and changes "
                      "are not saved over it",
                      GetSaveFilePath()));
      _keepUnreadFile = true;
      _lastSaveFailed = true;
    }
    _latestData = PrefsModel();
    return *_latestData;
  }
  const std::string text = _scrambleSaveData ? ScrambleText(stored, _encryptionCodeword) : stored;
  PrefsModel model;
  std::string error;
  if (PrefsModel::FromJson(text, model, &error)) {
    _latestData = std::move(model);
    return *_latestData;
  }
  engine::Log::Error("SAVE FILE IN WRONG FORMAT, CREATING NEW SAVE FILE : " + error);
  // The new file starts from every entry that is still whole, and a copy of
  // the damaged one stays beside it for what could not be read.
  std::string keptAs, why;
  if (engine::KeepBackup(GetSaveFilePath(), stored, keptAs, &why))
    engine::Log::Warning(fmt::format("@PrefsManager kept the damaged save file as {}", keptAs));
  else
    engine::Log::Error(fmt::format("@PrefsManager can't keep the damaged save file: {}", why));
  std::vector<std::string> lost;
  PrefsModel::Recover(text, model, lost);
  const size_t kept = model.StringData.size() + model.IntData.size() + model.UintData.size() + model.FloatData.size() +
                      model.BoolData.size();
  std::string lostText;
  for (const std::string& l : lost) lostText += (lostText.empty() ? "" : ", ") + l;
  engine::Log::Warning(fmt::format("@PrefsManager the new save file keeps {} readable entries; lost: {}", kept,
                                   lostText.empty() ? "nothing that could be named" : lostText));
  WriteToSaveFile(model.ToJson());
  _latestData = std::move(model);
  return *_latestData;
}

std::string PrefsManager::GetSaveFilePath() const {
  // The save file name must be relative, because the / of fs::path discards the data folder when
  // its right side is absolute.
  return (fs::path(engine::Application::persistentDataPath()) / _saveFileName).string();
}

// _hasInit is tested first because the file name is still empty before Initialize, and the path
// would then be that of the folder.
bool PrefsManager::DoesSaveFileExist() const { return _hasInit && engine::FileExists(GetSaveFilePath()); }

void PrefsManager::CheckSaveFileExists() {
  // Before Initialize this ends in CreateNewSaveFile, whose RequireInit logs the refusal and
  // writes nothing.
  if (!DoesSaveFileExist()) CreateNewSaveFile();
}

void PrefsManager::CreateNewSaveFile() {
  if (!RequireInit("can't create the save file")) return;
  // Cached values that a failed write left unsaved are still not on disk.
  const bool pending = _lastSaveFailed && _latestData;
  if (WriteToSaveFile(PrefsModel().ToJson()) && pending) _lastSaveFailed = true;
}

std::string PrefsManager::GetSaveFileAsJson() {
  if (!RequireInit("can't read the save file")) return "";
  CheckSaveFileExists();
  std::string stored;
  if (!engine::ReadWholeFile(GetSaveFilePath(), stored)) {
    engine::Log::Error(fmt::format("@PrefsManager can't read the save file {}", GetSaveFilePath()));
    return "";
  }
  return stored;
}

void PrefsManager::OverwriteLocalSaveFile(std::string_view data) {
  if (!RequireInit("can't overwrite the save file")) return;
  _keepUnreadFile = false;
  WriteToSaveFile(data);
  _latestData.reset();
}

bool PrefsManager::WriteToSaveFile(std::string_view data, std::string* why) {
  const std::string path = GetSaveFilePath();
  std::string error;
  std::string line;
  if (!engine::EnsureDirectory(fs::path(path).parent_path().string(), &error)) {
    line = fmt::format("@PrefsManager can't make the folder of {}: {}", path, error);
  } else {
    // Replaced atomically, so a crash mid-write leaves the previous file whole.
    const std::string bytes = _scrambleSaveData ? ScrambleText(data, _encryptionCodeword) : std::string(data);
    if (!engine::WriteFileAtomic(path, bytes, &error))
      line = fmt::format("@PrefsManager can't write the save file {}: {}", path, error);
  }
  if (line.empty()) {
    _lastSaveFailed = false;
    return true;
  }
  // One line for a run of failures; the values wait in the cache for the next save.
  if (!_lastSaveFailed) engine::Log::Error(line + "; the values are kept and saved at the next change");
  _lastSaveFailed = true;
  if (why) *why = error;
  return false;
}

// --- side files ----------------------------------------------------------------

std::string PrefsManager::SideFilePath(std::string_view fileName) const {
  // An empty result stands for a refused name, and both callers test for it. An accepted name such
  // as "profile" becomes "profile.json" in the data folder.
  if (!engine::IsSafeRelativePath(fileName)) {
    engine::Log::Error(
        fmt::format("@PrefsManager refused the side file name \"{}\": it leads outside the data folder", fileName));
    return "";
  }
  return engine::Application::persistentDataPath() + "/" + std::string(fileName) + ".json";
}

bool PrefsManager::WriteStringAsJson(std::string_view fileName, std::string_view text, std::string* why) {
  const std::string path = SideFilePath(fileName);
  if (path.empty()) {
    if (why) *why = "the name leads outside the data folder";
    return false;
  }
  std::string error;
  if (!engine::EnsureDirectory(fs::path(path).parent_path().string(), &error)) {
    engine::Log::Error(fmt::format("@PrefsManager can't make the folder of {}: {}", path, error));
  } else if (!engine::WriteFileAtomic(path, text, &error)) {
    engine::Log::Error(fmt::format("@PrefsManager can't write {}: {}", path, error));
  } else {
    return true;
  }
  if (why) *why = error;
  return false;
}

std::string PrefsManager::ReadFileAsString(std::string_view fileName) {
  const std::string path = SideFilePath(fileName);
  if (path.empty() || !engine::FileExists(path)) return "";
  std::string text;
  if (!engine::ReadWholeFile(path, text)) {
    engine::Log::Error(fmt::format("@PrefsManager can't read {}", path));
    return "";
  }
  return text;
}

}  // namespace persistence
