#include "engine/Log.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "Info";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
    case LogLevel::Assert:
      return "Assert";
    case LogLevel::Exception:
      return "Exception";
    case LogLevel::Debug:
      return "Debug";
  }
  return "?";
}

int LogRank(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return 0;
    case LogLevel::Info:
      return 1;
    case LogLevel::Warning:
      return 2;
    case LogLevel::Error:
    case LogLevel::Assert:
    case LogLevel::Exception:
      return 3;
  }
  return 3;
}

bool ParseLogLevel(std::string_view text, LogLevel& level) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "error")
    level = LogLevel::Error;
  else if (lower == "warning")
    level = LogLevel::Warning;
  else if (lower == "info")
    level = LogLevel::Info;
  else if (lower == "debug")
    level = LogLevel::Debug;
  else
    return false;
  return true;
}

namespace {
#ifdef NDEBUG
constexpr LogLevel kDefaultStderrLevel = LogLevel::Warning;
#else
constexpr LogLevel kDefaultStderrLevel = LogLevel::Info;
#endif

struct Line {
  LogLevel level;
  std::string text;
  std::string stack;
};
struct LogState {
  std::mutex mutex;
  std::map<int, Log::Listener> listeners;
  int nextHandle = 1;
  bool toStderr = true;
  LogLevel stderrLevel = kDefaultStderrLevel;
  std::thread::id mainThread = std::this_thread::get_id();
  std::vector<Line> queued;
  bool delivering = false;
};
LogState& state() {
  static LogState s;
  return s;
}

void Deliver(const Line& line) {
  auto& st = state();
  // Lines logged by a listener go to stderr only, so a listener that logs
  // cannot recurse without end.
  if (st.delivering) return;
  st.delivering = true;
  auto snapshot = st.listeners;
  for (auto& [h, l] : snapshot)
    if (l) l(line.text, line.stack, line.level);
  st.delivering = false;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text, std::string_view stack) {
  auto& st = state();
  if (st.toStderr && LogRank(level) >= LogRank(st.stderrLevel)) {
    std::string out = std::string("[") + LogLevelName(level) + "] " + std::string(text) + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
  }
  Line line{level, std::string(text), std::string(stack)};
  if (std::this_thread::get_id() != st.mainThread) {
    std::lock_guard lock(st.mutex);
    st.queued.push_back(std::move(line));
    return;
  }
  Deliver(line);
}

int Log::AddListener(Listener listener) {
  auto& st = state();
  const int h = st.nextHandle++;
  st.listeners[h] = std::move(listener);
  return h;
}

void Log::RemoveListener(int handle) { state().listeners.erase(handle); }
void Log::SetStderr(bool on) { state().toStderr = on; }
void Log::SetStderrLevel(LogLevel least) { state().stderrLevel = least; }
LogLevel Log::stderrLevel() { return state().stderrLevel; }
bool Log::toStderr() { return state().toStderr; }
void Log::BindMainThread() { state().mainThread = std::this_thread::get_id(); }

void Log::FlushQueued() {
  std::vector<Line> lines;
  {
    std::lock_guard lock(state().mutex);
    lines.swap(state().queued);
  }
  for (auto& l : lines) Deliver(l);
}

void Log::Reset() {
  auto& st = state();
  st.listeners.clear();
  std::lock_guard lock(st.mutex);
  st.queued.clear();
  st.toStderr = true;
  // The stderr level is the command line's choice and outlives a reset.
}

namespace detail {
void AssertFailedAbort() { std::abort(); }
void AssertFailed(const char* cond, std::string_view message, const char* file, int line) {
  Log::Assert(std::string(message) + " [" + cond + " at " + file + ":" + std::to_string(line) + "]");
#ifndef NDEBUG
  AssertFailedAbort();
#endif
}
}  // namespace detail

}  // namespace engine
