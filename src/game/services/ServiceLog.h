#pragma once
// The switchable console log as the services layer writes to it. The debug
// layer's logger is a peer of this layer, so start-up points calleeConsoleLog
// at it; until then (and in tools without the console) lines go to the engine
// log as Info.

#include <functional>
#include <string>

#include "engine/ClassState.h"

namespace services {

class ServiceLog {
 public:
  static void Log(const std::string& text);

  static inline engine::ClassField<std::function<void(const std::string&)>> calleeConsoleLog;
};

}  // namespace services
