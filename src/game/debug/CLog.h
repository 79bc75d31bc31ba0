#pragma once
// A logger that can be switched off as a whole: lines reach the engine log
// only while FireLog is on, so chatty diagnostics cost nothing in play.

#include <string_view>

namespace debug {

// Whether the switchable logger writes at all.
struct CLogState {
  bool fireLog = false;
};

class CLog {
 public:
  static bool& FireLog();
  static void Log(std::string_view msg);
};

}  // namespace debug
