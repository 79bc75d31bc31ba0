#include "engine/Prefs.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace engine {

using json = nlohmann::json;

namespace {
struct PrefsState {
  std::string file;
  std::map<std::string, int32_t, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> strings;
  bool dirty = false;
};
PrefsState& state() {
  static PrefsState s;
  return s;
}

void Touch() { state().dirty = true; }

// The file: {"int": {key: value}, "string": {key: value}}.
bool ParseStore(const std::string& text, PrefsState& into, std::string& why) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    why = e.what();
    return false;
  }
  if (!j.is_object()) {
    why = "not a record";
    return false;
  }
  for (const char* section : {"int", "string"})
    if (j.contains(section) && !j[section].is_object()) {
      why = fmt::format("\"{}\" is not a record", section);
      return false;
    }
  if (j.contains("int"))
    for (auto it = j["int"].begin(); it != j["int"].end(); ++it) {
      if (!it->is_number_integer()) {
        why = fmt::format("int value '{}' is not a whole number", it.key());
        return false;
      }
      into.ints[it.key()] = it->get<int32_t>();
    }
  if (j.contains("string"))
    for (auto it = j["string"].begin(); it != j["string"].end(); ++it) {
      if (!it->is_string()) {
        why = fmt::format("string value '{}' is not a text", it.key());
        return false;
      }
      into.strings[it.key()] = it->get<std::string>();
    }
  return true;
}
}  // namespace

void Prefs::Open(const std::string& filePath) {
  auto& st = state();
  st = PrefsState{};
  st.file = filePath;
  std::string text;
  if (!FileExists(filePath) || !ReadWholeFile(filePath, text)) return;
  PrefsState loaded;
  loaded.file = filePath;
  std::string why;
  if (ParseStore(text, loaded, why)) {
    st = std::move(loaded);
    return;
  }
  const std::string keep = filePath + ".corrupt";
  std::error_code ec;
  std::filesystem::copy_file(filePath, keep, std::filesystem::copy_options::overwrite_existing, ec);
  Log::Error(fmt::format("Prefs: the store {} is damaged ({}); it was kept as {} and the store starts empty", filePath,
                         why, keep));
}

const std::string& Prefs::filePath() { return state().file; }
bool Prefs::dirty() { return state().dirty; }

void Prefs::Close() {
  Save();
  state() = PrefsState{};
}

void Prefs::Save() {
  auto& st = state();
  if (!st.dirty || st.file.empty()) return;
  json j = {{"int", json::object()}, {"string", json::object()}};
  for (auto& [k, v] : st.ints) j["int"][k] = v;
  for (auto& [k, v] : st.strings) j["string"][k] = v;
  std::string error;
  const std::string dir = std::filesystem::path(st.file).parent_path().string();
  if (!dir.empty() && !EnsureDirectory(dir, &error)) {
    Log::Error(
        fmt::format("Prefs: cannot write {}: {}; values are kept and written at the next change", st.file, error));
    st.dirty = false;
    return;
  }
  // Invalid UTF-8 in a value is replaced rather than failing the whole store.
  const std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
  if (!WriteFileAtomic(st.file, text, &error)) {
    Log::Error(
        fmt::format("Prefs: cannot write {}: {}; values are kept and written at the next change", st.file, error));
    // Not dirty until the next change, so a failing disk is not hammered every frame.
    st.dirty = false;
    return;
  }
  st.dirty = false;
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  auto& m = state().ints;
  auto it = m.find(key);
  return it == m.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int32_t value) {
  auto& st = state();
  auto it = st.ints.find(key);
  const bool hadString = st.strings.erase(std::string(key)) > 0;
  if (it != st.ints.end() && it->second == value && !hadString) return;
  st.ints[std::string(key)] = value;
  Touch();
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto& m = state().strings;
  auto it = m.find(key);
  return it == m.end() ? std::string(defaultValue) : it->second;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  auto& st = state();
  auto it = st.strings.find(key);
  const bool hadInt = st.ints.erase(std::string(key)) > 0;
  if (it != st.strings.end() && it->second == value && !hadInt) return;
  st.strings[std::string(key)] = std::string(value);
  Touch();
}

bool Prefs::HasKey(std::string_view key) { return state().ints.contains(key) || state().strings.contains(key); }

void Prefs::DeleteKey(std::string_view key) {
  auto& st = state();
  const bool removed = st.ints.erase(std::string(key)) + st.strings.erase(std::string(key)) > 0;
  if (removed) Touch();
}

void Prefs::DeleteAll() {
  auto& st = state();
  if (st.ints.empty() && st.strings.empty()) return;
  st.ints.clear();
  st.strings.clear();
  Touch();
}

}  // namespace engine
