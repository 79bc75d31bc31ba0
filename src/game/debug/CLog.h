#pragma once
// A logger that can be switched off as a whole: lines reach the engine log
// only while FireLog is on, so chatty diagnostics cost nothing in play.

#include <string_view>

#include "engine/ClassState.h"

namespace debug {

class CLog {
 public:
  static inline engine::ClassField<bool> FireLog{false};
  static void Log(std::string_view msg);
};

}  // namespace debug
