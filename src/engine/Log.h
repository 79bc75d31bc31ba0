#pragma once
// The engine log. Lines go to stderr (when on) and to listeners, which are
// always called on the main thread: lines written on other threads are queued
// and delivered at the next frame. The log is the process's, not an engine's:
// it is written before an engine exists and from other threads.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Debug is last so stored numbers of the others stay; LogRank() orders them.
enum class LogLevel { Info, Warning, Error, Assert, Exception, Debug };
const char* LogLevelName(LogLevel level);
// Debug 0, Info 1, Warning 2, Error/Assert/Exception 3.
int LogRank(LogLevel level);
// "error", "warning", "info" or "debug" (any case); false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& level);

class Log {
 public:
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Assert(std::string_view text) { Write(LogLevel::Assert, text); }
  static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
  static void Write(LogLevel level, std::string_view text, std::string_view stack = {});

  using Listener = std::function<void(const std::string& text, const std::string& stack, LogLevel level)>;
  // A listener added while an engine runs is removed when that engine goes.
  static int AddListener(Listener listener);
  static void RemoveListener(int handle);

  static void SetStderr(bool on);
  static bool toStderr();
  // Lines below this level are kept off stderr (listeners still get them).
  // Release builds start at Warning, debug builds at Info.
  static void SetStderrLevel(LogLevel least);
  static LogLevel stderrLevel();
  // Marks the calling thread as the main thread (done by the Engine).
  static void BindMainThread();
  // Delivers lines queued from other threads; the engine calls it every frame.
  static void FlushQueued();
};

}  // namespace engine

// Input checks of public entry points. When `cond` is false the line `text`
// is written ("Class::Function(): reason", or the operation's documented
// line) and the calling function returns; a last argument is the value it
// returns. The text is only built when the check fails. VAVU_CHECK writes at
// error level; VAVU_CHECK_AT names the level (Warning, Info, ...).
#define VAVU_CHECK(cond, text, ...) VAVU_CHECK_AT(Error, cond, text, __VA_ARGS__)
#define VAVU_CHECK_AT(level, cond, text, ...)                  \
  do {                                                         \
    if (!(cond)) {                                             \
      ::engine::Log::Write(::engine::LogLevel::level, (text)); \
      return __VA_ARGS__;                                      \
    }                                                          \
  } while (0)

// Programming errors: "Class::Method(): reason". Logged as an Assert line in
// every build; aborts in debug builds so tests catch them.
#define VAVU_ASSERT(cond, message)                                                   \
  do {                                                                               \
    if (!(cond)) ::engine::detail::AssertFailed(#cond, message, __FILE__, __LINE__); \
  } while (0)

namespace engine::detail {
[[noreturn]] void AssertFailedAbort();
void AssertFailed(const char* cond, std::string_view message, const char* file, int line);
}  // namespace engine::detail
