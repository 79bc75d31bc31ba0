#pragma once
// One collected log message as the console lists it, and the console's tabs.

#include <cstdint>
#include <string>

namespace debug {

struct LogData {
  std::string time;  // local time of arrival, "HH:mm:ss"
  std::string type;  // "Info", "Warning", "Error" or "Fatal"
  std::string message;
  std::string stackTrace;
};

enum class DebugType : int32_t { Console = 0, Memory = 1, System = 2, Screen = 3, Quality = 4, Environment = 5 };

}  // namespace debug
