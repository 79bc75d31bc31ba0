#pragma once
// The switchable console log as the services layer writes to it. The debug
// layer's logger is a peer of this layer, so start-up points calleeConsoleLog
// at it; until then (and in tools without the console) lines go to the engine
// log as Info.

#include <functional>
#include <string>

namespace services {

// Where the session's console lines go; empty means the engine log.
struct ServiceLogState {
  std::function<void(const std::string&)> consoleLog;
};

class ServiceLog {
 public:
  static void Log(const std::string& text);

  static std::function<void(const std::string&)>& calleeConsoleLog();
};

}  // namespace services
