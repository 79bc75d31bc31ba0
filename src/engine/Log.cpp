#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Context.h"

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

// The log of the process: one for every engine, since lines are written
// before an engine exists, after it has gone, and from other threads. What
// other threads read (whether and from which level lines reach stderr, and
// which thread is the main one) is atomic; their lines wait behind the mutex
// until the main thread delivers them. Listeners are called on the main
// thread only.
struct ProcessLog {
  std::atomic<bool> toStderr{true};
  std::atomic<LogLevel> stderrLevel{kDefaultStderrLevel};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
  std::mutex mutex;
  std::vector<Line> queued;  // behind `mutex`
  std::map<int, Log::Listener> listeners;
  int nextHandle = 1;
  bool delivering = false;
};
ProcessLog& TheLog() {
  static ProcessLog log;
  return log;
}

// The listeners added while an engine runs (in its context) are removed when
// it goes, so none outlives what it reports to.
struct SessionListeners {
  std::vector<int> handles;
  SessionListeners() = default;
  SessionListeners(const SessionListeners&) = delete;
  SessionListeners& operator=(const SessionListeners&) = delete;
  ~SessionListeners() {
    for (int h : handles) TheLog().listeners.erase(h);
  }
};

void Deliver(const Line& line) {
  auto& st = TheLog();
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
  auto& st = TheLog();
  if (st.toStderr.load(std::memory_order_relaxed) &&
      LogRank(level) >= LogRank(st.stderrLevel.load(std::memory_order_relaxed))) {
    std::string out = std::string("[") + LogLevelName(level) + "] " + std::string(text) + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
  }
  Line line{level, std::string(text), std::string(stack)};
  if (std::this_thread::get_id() != st.mainThread.load(std::memory_order_relaxed)) {
    std::lock_guard lock(st.mutex);
    st.queued.push_back(std::move(line));
    return;
  }
  Deliver(line);
}

int Log::AddListener(Listener listener) {
  auto& st = TheLog();
  const int h = st.nextHandle++;
  st.listeners[h] = std::move(listener);
  if (Context::Exists()) Context::Current().Get<SessionListeners>().handles.push_back(h);
  return h;
}

void Log::RemoveListener(int handle) {
  TheLog().listeners.erase(handle);
  if (Context::Exists())
    if (auto* session = Context::Current().Find<SessionListeners>()) std::erase(session->handles, handle);
}
void Log::SetStderr(bool on) { TheLog().toStderr = on; }
void Log::SetStderrLevel(LogLevel least) { TheLog().stderrLevel = least; }
LogLevel Log::stderrLevel() { return TheLog().stderrLevel; }
bool Log::toStderr() { return TheLog().toStderr; }
void Log::BindMainThread() { TheLog().mainThread = std::this_thread::get_id(); }

void Log::FlushQueued() {
  std::vector<Line> lines;
  {
    std::lock_guard lock(TheLog().mutex);
    lines.swap(TheLog().queued);
  }
  for (auto& l : lines) Deliver(l);
}

namespace detail {
void AssertFailedAbort() { std::abort(); }
// With NDEBUG defined this returns, and the caller runs on past the failed condition.
void AssertFailed(const char* cond, std::string_view message, const char* file, int line) {
  Log::Assert(std::string(message) + " [" + cond + " at " + file + ":" + std::to_string(line) + "]");
#ifndef NDEBUG
  AssertFailedAbort();
#endif
}
}  // namespace detail

}  // namespace engine
