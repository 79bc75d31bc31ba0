#pragma once
// Where analytics goes on the desktop: one JSON object per line in a file of
// the persistent data folder, so a developer can read what a phone build
// would send. When a line would take the file past its size limit, the file
// becomes the one previous file (replacing an older one) and a new file starts,
// so the folder never holds more than twice the limit.
//
// Lines:
//   {"time":<UTC seconds>,"event":"<name>","params":{...} or null}
//   {"time":<UTC seconds>,"screen":"<name>","screenClass":"<class>"}

#include <cstdint>
#include <string>

#include "game/services/ThirdSdkTypes.h"

namespace ThirdSdk {

class LocalAnalyticsSink {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  static constexpr const char* PREVIOUS_FILE_NAME = "analytics.1.jsonl";
  static constexpr uintmax_t DEFAULT_MAX_BYTES = 1024 * 1024;

  // Writes into `folder` (created when missing); "" means the persistent data folder.
  explicit LocalAnalyticsSink(std::string folder = "", uintmax_t maxBytes = DEFAULT_MAX_BYTES);

  // Throws std::invalid_argument for a parameter the services cannot carry
  // (see ParamsToJson); nothing is written then.
  void WriteEvent(const std::string& eventName, const ObjectMap* params);
  void WriteScreen(const std::string& screenName, const std::string& screenClass);

  std::string FilePath() const;
  std::string PreviousFilePath() const;

 private:
  void WriteLine(const std::string& line);

  std::string _folder;
  uintmax_t _maxBytes;
  // A folder that cannot be written is reported once, not on every event.
  bool _reportedFailure = false;
};

}  // namespace ThirdSdk
