#pragma once
// A logger that can be switched off as a whole: lines reach the engine log
// only while FireLog is on, so chatty diagnostics cost nothing in play.

#include <string_view>

#include "engine/ContextField.h"

namespace debug {

// Whether the switchable logger writes at all.
struct CLogState {
  bool fireLog = false;
};

class CLog {
 public:
  static inline engine::ContextField<&CLogState::fireLog> FireLog;
  static void Log(std::string_view msg);
};

}  // namespace debug
