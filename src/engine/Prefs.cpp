#include "engine/Prefs.h"

#include <fmt/format.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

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

namespace {
// Writes one snapshot of the store; on the writer thread for the end-of-frame
// saves, on the caller's for Save(). Failures are logged (from the writer
// thread the line reaches the log's listeners at the next frame).
void WriteStore(const std::string& file, const std::string& text) {
  std::string error;
  const std::string dir = std::filesystem::path(file).parent_path().string();
  if (!dir.empty() && !EnsureDirectory(dir, &error)) {
    Log::Error(fmt::format("Prefs: cannot write {}: {}; values are kept and written at the next change", file, error));
    return;
  }
  if (!WriteFileAtomic(file, text, &error))
    Log::Error(fmt::format("Prefs: cannot write {}: {}; values are kept and written at the next change", file, error));
}

// The store's text as it stands, taken on the main thread.
std::string Snapshot(const PrefsState& st) {
  json j = {{"int", json::object()}, {"string", json::object()}};
  for (auto& [k, v] : st.ints) j["int"][k] = v;
  for (auto& [k, v] : st.strings) j["string"][k] = v;
  // Invalid UTF-8 in a value is replaced rather than failing the whole store.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One thread that writes the snapshots handed to it, so the end-of-frame
// save (with its flush to disk) never holds up a frame. Only the newest
// snapshot waiting is written: each one is the whole store, so an older one
// still waiting has nothing the newer one lacks. Writes of one file are never
// concurrent and land in the order they were taken.
class StoreWriter {
 public:
  ~StoreWriter() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_one();
    // What is waiting is still written before the thread ends.
    if (_thread.joinable()) _thread.join();
  }
  void Post(std::string file, std::string text) {
    std::lock_guard lock(_mutex);
    _pending = Job{std::move(file), std::move(text)};
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    _wake.notify_one();
  }
  // Returns once nothing is waiting or being written.
  void Wait() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_pending && !_busy; });
  }

 private:
  struct Job {
    std::string file, text;
  };
  void Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [this] { return _pending || _stop; });
      if (!_pending) return;
      Job job = std::move(*_pending);
      _pending.reset();
      _busy = true;
      lock.unlock();
      WriteStore(job.file, job.text);
      lock.lock();
      _busy = false;
      _idle.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake, _idle;
  std::optional<Job> _pending;
  bool _busy = false;
  bool _stop = false;
  std::thread _thread;
};

StoreWriter& writer() {
  static StoreWriter w;
  return w;
}
}  // namespace

void Prefs::Open(const std::string& filePath) {
  // The last store's writes finish before another file is taken up.
  writer().Wait();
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
  writer().Wait();
  state() = PrefsState{};
}

void Prefs::Save() {
  auto& st = state();
  if (!st.dirty || st.file.empty()) return;
  // A background write still under way lands first, so this newer one is the last.
  writer().Wait();
  WriteStore(st.file, Snapshot(st));
  // Not dirty until the next change, also after a failure, so a failing disk
  // is not hammered every frame; the values are kept.
  st.dirty = false;
}

void Prefs::SaveInBackground() {
  auto& st = state();
  if (!st.dirty || st.file.empty()) return;
  writer().Post(st.file, Snapshot(st));
  st.dirty = false;
}

void Prefs::Flush() {
  writer().Wait();
  Log::FlushQueued();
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
