#pragma once
// Keeps analytics events raised before analytics is ready, as text, and
// replays them in the order they were raised once it is: six per step of the
// main-thread pipeline, so a long cache does not stall one frame. After the
// hand-over the cache accepts nothing more.

#include <deque>
#include <memory>
#include <string>

#include "game/services/ThirdSdkTypes.h"

namespace services {

class AnalysticsCacher {
 public:
  static constexpr size_t PROCESS_CNT_PER_TICKER = 6;

  static AnalysticsCacher& inst();

  // Dropped once the cache has been validated. A parameter the services cannot
  // carry drops the event with an error line.
  void AppendCache(const std::string& name, const ThirdSdk::ObjectMap* dictParams);
  // Once: hands the cache over for replay on the pipeline.
  void ValidateCache();
  // One replay step.
  void OnProcessTicker();

  size_t CacheCount() const { return _lstCache.size(); }
  bool IsValidated() const { return _isValidated; }

 private:
  static void QueueTicker();

  std::deque<std::string> _lstCache;
  bool _isValidated = false;
};

}  // namespace services
