#include "engine/Prefs.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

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
  // The file may not be written over (a damaged store that could not be
  // backed up, one that could not be read); `readOnlyWhy` says why.
  bool readOnly = false;
  std::string readOnlyWhy;
  bool readOnlyReported = false;  // the refusal is logged once, not at every save
};
// The open store is the process's, not an engine's: the engine opens and
// closes it, tools open one with no engine, and its writer thread outlives a
// frame. It is read and written on the caller's thread; the writer works on
// snapshots.
PrefsState& state() {
  static PrefsState s;
  return s;
}

// Whether the last write of the store failed: written by the writer thread,
// so atomic, and kept beside the store for the same reason.
std::atomic<bool>& LastSaveFailed() {
  static std::atomic<bool> failed{false};
  return failed;
}

void Touch() { state().dirty = true; }

// Replaces each byte that is not part of valid UTF-8 by U+FFFD, so one
// damaged text does not stop the parse of every key after it. Returns false
// when nothing had to be replaced.
bool RepairUtf8(std::string& text) {
  std::string out;
  bool repaired = false;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (ok && len > 1) {
      // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
      uint32_t cp = c & (0x7F >> len);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    }
    if (ok) {
      out.append(text, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      repaired = true;
      ++i;
    }
  }
  if (repaired) text = std::move(out);
  return repaired;
}

// Keeps one value read from the section `ints` (else "string"), or says why not.
void Take(bool ints, const std::string& key, const json& v, bool repaired, PrefsState& into,
          std::vector<std::string>& faults) {
  if (ints) {
    if (!v.is_number_integer()) {
      faults.push_back(fmt::format("int value '{}' is not a whole number", key));
      return;
    }
    const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                             : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
    if (!fits) {
      faults.push_back(fmt::format("int value '{}' is out of the 32-bit range", key));
      return;
    }
    into.ints[key] = static_cast<int32_t>(v.get<int64_t>());
    return;
  }
  if (!v.is_string()) {
    faults.push_back(fmt::format("string value '{}' is not a text", key));
    return;
  }
  const std::string& text = v.get_ref<const std::string&>();
  if (repaired && (text.find("\xEF\xBF\xBD") != std::string::npos || key.find("\xEF\xBF\xBD") != std::string::npos)) {
    faults.push_back(fmt::format("string value '{}' holds bytes that are not UTF-8", key));
    return;
  }
  into.strings[key] = text;
}

// Reads a store whose text does not parse: a scan of the pairs of the two
// sections that resynchronises at the next key after each damaged stretch,
// so every pair that is whole, before or after the damage, is kept. A pair
// is whole when its key and value each read as JSON and a "," or "}"
// follows; a number at the very end may have been cut short and is not
// trusted. Each lost key is named in `faults` where its name can be read.
class StoreScan {
 public:
  StoreScan(const std::string& text, bool repaired, PrefsState& into, std::vector<std::string>& faults)
      : _t(text), _repaired(repaired), _into(into), _faults(faults) {}

  void Run() {
    bool sawSection = false;
    while (SkipSpace(), _i < _t.size()) {
      const char c = _t[_i];
      if (c == ',' || (c == '{' && _section == Section::None)) {
        ++_i;
      } else if (c == '}') {
        _section = Section::None;
        ++_i;
      } else if (c == '"' && Pair(sawSection)) {
        continue;
      } else {
        Resync();
      }
    }
    if (!sawSection) _faults.emplace_back("nothing could be read");
  }

 private:
  enum class Section { None, Int, String, Other };
  static constexpr size_t npos = std::string::npos;

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void SkipSpace() { _i = SpaceEnd(_i); }
  size_t SpaceEnd(size_t at) const {
    while (at < _t.size() && IsSpace(_t[at])) ++at;
    return at;
  }

  // One past the closing quote of the string literal opening at `at`, or npos.
  size_t StringEnd(size_t at) const {
    for (size_t k = at + 1; k < _t.size(); ++k) {
      if (--_budget < 0) return npos;
      const auto c = static_cast<unsigned char>(_t[k]);
      if (c == '\\') {
        ++k;
      } else if (c == '"') {
        return k + 1;
      } else if (c < 0x20) {
        return npos;  // raw control characters never occur inside a whole text
      }
    }
    return npos;
  }

  // One past the value starting at `at`: a text, a bracketed record or list,
  // or a bare word such as a number. Npos when it does not end.
  size_t ValueEnd(size_t at) const {
    const char c = _t[at];
    if (c == '"') return StringEnd(at);
    if (c == '{' || c == '[') {
      // Only brackets are counted; the value is read as JSON afterwards.
      std::vector<char> open;
      for (size_t k = at; k < _t.size(); ++k) {
        if (--_budget < 0) return npos;
        const char d = _t[k];
        if (d == '"') {
          k = StringEnd(k);
          if (k == npos) return npos;
          --k;
        } else if (d == '{' || d == '[') {
          open.push_back(d == '{' ? '}' : ']');
        } else if (d == '}' || d == ']') {
          if (open.back() != d) return npos;
          open.pop_back();
          if (open.empty()) return k + 1;
        }
      }
      return npos;
    }
    size_t k = at;
    while (k < _t.size() && !IsSpace(_t[k]) && std::strchr(",}]\"{[", _t[k]) == nullptr) ++k;
    return k == at ? npos : k;
  }

  // The key literal opening at `at` and ending before `end`, when it reads.
  std::optional<std::string> Key(size_t at, size_t end) const {
    const json k = json::parse(std::string_view(_t).substr(at, end - at), nullptr, false);
    if (!k.is_string()) return std::nullopt;
    return k.get<std::string>();
  }

  // A key and ":" at `at`: where the value starts, or npos.
  size_t ValueStart(size_t at) const {
    const size_t keyEnd = StringEnd(at);
    if (keyEnd == npos) return npos;
    const size_t colon = SpaceEnd(keyEnd);
    if (colon >= _t.size() || _t[colon] != ':') return npos;
    return SpaceEnd(colon + 1);
  }

  bool IsSectionHeader(size_t at) const {
    if (_t.compare(at, 5, "\"int\"") != 0 && _t.compare(at, 8, "\"string\"") != 0) return false;
    const size_t value = ValueStart(at);
    return value < _t.size() && _t[value] == '{';
  }

  void Lost(const std::string& key) {
    const char* in = _section == Section::Int ? "int" : _section == Section::String ? "string" : "member";
    _faults.push_back(fmt::format("{} value '{}' is damaged and lost", in, key));
  }

  // Reads the pair at _i. False (with _i where the scan goes on looking) when
  // it is damaged.
  bool Pair(bool& sawSection) {
    const size_t valueAt = ValueStart(_i);
    if (valueAt == npos) return false;
    const std::optional<std::string> key = Key(_i, _t.find(':', StringEnd(_i)));
    if (!key) return false;
    // Past the key from here on, so a damaged pair is not read twice.
    _i = valueAt;
    if (valueAt < _t.size() && _t[valueAt] == '{' && (*key == "int" || *key == "string")) {
      // A section header, also where the damage swallowed the "}" before it.
      _section = *key == "int" ? Section::Int : Section::String;
      sawSection = true;
      ++_i;
      return true;
    }
    if (_section == Section::None && valueAt < _t.size() && _t[valueAt] == '{') {
      _faults.push_back(fmt::format("unknown section \"{}\"", *key));
      _section = Section::Other;
      ++_i;
      return true;
    }
    const size_t end = valueAt < _t.size() ? ValueEnd(valueAt) : npos;
    const size_t next = end == npos ? npos : SpaceEnd(end);
    json v;
    if (end != npos) v = json::parse(std::string_view(_t).substr(valueAt, end - valueAt), nullptr, false);
    const bool whole =
        end != npos && !v.is_discarded() && (next < _t.size() ? _t[next] == ',' || _t[next] == '}' : v.is_string());
    if (!whole) {
      Lost(*key);
      _named = true;
      return false;
    }
    _i = end;
    if (_section == Section::None)
      _faults.push_back(fmt::format("unknown section \"{}\"", *key));
    else if (_section != Section::Other)
      Take(_section == Section::Int, *key, v, _repaired, _into, _faults);
    return true;
  }

  // Skips to the next key: a quote after "," or "{" that opens a text
  // followed by ":". Inside a whole text every quote follows a backslash, so
  // a value cannot pose as a key.
  void Resync() {
    const size_t from = _i;
    size_t k = _i + 1;
    for (; k < _t.size(); ++k) {
      if (_t[k] != '"') continue;
      size_t before = k;
      while (before > from && IsSpace(_t[before - 1])) --before;
      if (before > from && (_t[before - 1] == ',' || _t[before - 1] == '{') && ValueStart(k) != npos) break;
      if (IsSectionHeader(k)) break;  // a section starts here even when the damage ate the "," before it
    }
    if (!_named) _faults.push_back(fmt::format("unreadable text from byte {} to {}", from, k));
    _named = false;
    _i = k;
  }

  const std::string& _t;
  const bool _repaired;
  PrefsState& _into;
  std::vector<std::string>& _faults;
  size_t _i = 0;
  Section _section = Section::None;
  bool _named = false;  // the damage at hand was already reported under its key
  // Steps the look-aheads may still take. Damage can make them re-read the
  // same stretch from many starts; past the budget, the rest of the file
  // counts as unreadable, so no file makes the scan slower than linear.
  mutable int64_t _budget = static_cast<int64_t>(_t.size()) * 16 + 4096;
};

// The file: {"int": {key: value}, "string": {key: value}}. Everything that
// can be read is kept: a value of the wrong kind, a text with damaged bytes,
// a syntax fault or a cut-off end loses only the keys concerned. Returns the
// faults found (empty when the store is whole).
std::vector<std::string> ParseStore(std::string text, PrefsState& into) {
  std::vector<std::string> faults;
  const bool repaired = RepairUtf8(text);
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    try {
      const json again = json::parse(text);  // only for the parser's own words about the fault
    } catch (const json::exception& e) {
      faults.push_back(e.what());
    }
    if (faults.empty()) faults.emplace_back("the text does not parse");
    StoreScan(text, repaired, into, faults).Run();
    return faults;
  }
  if (!j.is_object()) {
    faults.emplace_back(j.is_null() ? "nothing could be read" : "not a record");
    return faults;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "int" && it.key() != "string") faults.push_back(fmt::format("unknown section \"{}\"", it.key()));
  for (const char* section : {"int", "string"}) {
    auto sec = j.find(section);
    if (sec == j.end()) continue;
    if (!sec->is_object()) {
      faults.push_back(fmt::format("\"{}\" is not a record", section));
      continue;
    }
    const bool ints = std::string_view(section) == "int";
    for (auto it = sec->begin(); it != sec->end(); ++it) Take(ints, it.key(), *it, repaired, into, faults);
  }
  return faults;
}
}  // namespace

namespace {
// Writes one snapshot of the store; on the writer thread for the end-of-frame
// saves, on the caller's for Save(). Failures are logged (from the writer
// thread the line reaches the log's listeners at the next frame).
void WriteStore(const std::string& file, const std::string& text) {
  std::string error;
  const std::string dir = std::filesystem::path(file).parent_path().string();
  const bool written = (dir.empty() || EnsureDirectory(dir, &error)) && WriteFileAtomic(file, text, &error);
  if (!written)
    Log::Error(fmt::format("Prefs: cannot write {}: {}; values are kept and written at the next change", file, error));
  LastSaveFailed() = !written;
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
    {
      std::lock_guard lock(_mutex);
      if (!_threadless) {
        _pending = Job{std::move(file), std::move(text)};
        if (!_thread.joinable()) StartThread();
        if (!_threadless) {
          _wake.notify_one();
          return;
        }
        // No thread to be had (a browser without shared memory): written here.
        file = std::move(_pending->file);
        text = std::move(_pending->text);
        _pending.reset();
      }
    }
    WriteStore(file, text);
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
  // Under the lock.
  void StartThread() {
    try {
      _thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      _threadless = true;
    }
  }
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
  bool _threadless = false;  // no writer thread could be started: every write is the caller's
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
  LastSaveFailed() = false;
  if (const int removed = RemoveStaleTemporaries(filePath); removed > 0)
    Log::Info(fmt::format("Prefs: removed {} temporary file(s) left by an interrupted write of {}", removed, filePath));
  switch (KindOfFile(filePath)) {
    case FileKind::Missing:
      return;
    case FileKind::Regular:
    case FileKind::LinkToRegular:
      break;
    default:
      // Reading a FIFO would block and a device has no end; neither is a store.
      Log::Error(fmt::format("Prefs: the store {} is {}, not a file; the store starts empty", filePath,
                             DescribeFileKind(filePath)));
      return;
  }
  std::string text;
  if (!ReadWholeFile(filePath, text, kMaxFileBytes)) {
    st.readOnly = true;
    if (errno == EFBIG) {
      // Read whole, a store of gigabytes would fill the memory and its backup the disk.
      std::error_code ec;
      const auto size = std::filesystem::file_size(filePath, ec);
      st.readOnlyWhy = "the store there is too large to be a store";
      Log::Error(
          fmt::format("Prefs: the store {} is {} bytes, more than the {} a store may hold; it is left as it is, "
                      "the store starts empty and changes are not saved",
                      filePath, ec ? std::string("too many") : std::to_string(size), kMaxFileBytes));
      return;
    }
    st.readOnlyWhy = "the store there could not be read";
    Log::Error(fmt::format("Prefs: cannot read the store {}: {}; the store starts empty and is not written over",
                           filePath, std::strerror(errno)));
    return;
  }
  PrefsState loaded;
  loaded.file = filePath;
  const std::vector<std::string> faults = ParseStore(text, loaded);
  if (faults.empty()) {
    st = std::move(loaded);
    return;
  }
  st = std::move(loaded);
  std::string why;
  for (auto& f : faults) why += (why.empty() ? "" : "; ") + f;
  std::string keptAs, error;
  if (!KeepBackup(filePath, text, keptAs, &error)) {
    // Without a copy the damaged original is the only record of what was
    // lost, so it is not replaced.
    st.readOnly = true;
    st.readOnlyWhy = "the damaged store there has no backup";
    Log::Error(
        fmt::format("Prefs: the store {} is damaged ({}); no backup could be made ({}), so the file is left "
                    "as it is and changes are not saved",
                    filePath, why, error));
    return;
  }
  Log::Error(fmt::format("Prefs: the store {} is damaged ({}); it was kept as {} and the {} readable values were kept",
                         filePath, why, keptAs, st.ints.size() + st.strings.size()));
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
  if (st.readOnly) {
    if (!st.readOnlyReported) Log::Error(fmt::format("Prefs: {} is not written: {}", st.file, st.readOnlyWhy));
    st.readOnlyReported = true;
    st.dirty = false;
    LastSaveFailed() = true;
    return;
  }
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
  if (st.readOnly) {
    Save();  // reports why nothing is written
    return;
  }
  writer().Post(st.file, Snapshot(st));
  st.dirty = false;
}

void Prefs::Flush() {
  writer().Wait();
  Log::FlushQueued();
}

bool Prefs::lastSaveFailed() { return LastSaveFailed(); }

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
