#pragma once
// A simulated ad network, so the mediation core can be seen working without
// any real network: no network access, no third-party code. Units of every
// format "load" after a set delay on the ad clock and fail at a set rate
// (from a seeded generator); shown ads report their impression, and closing
// the card reports the reward (videos) and the close. Like a real adapter,
// every report is made from the network's own worker thread.
//
// Off by default; Enable installs the unit maker and the network's tick.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Ad {

class ADUnitBase;
class SimAdUnit;

struct SimAdSettings {
  // Ad-clock seconds from the start of a load to its report.
  float loadDelaySec = 2.0f;
  // Share of loads that fail, 0 to 1.
  float failRate = 0.2f;
  // Rates for single unit codes, in place of failRate.
  std::map<std::string, float> failRateByUnit;
  uint32_t seed = 1;
  // An interstitial or video card closes itself after this many seconds
  // (0 = only its close button closes it), so unattended runs carry on.
  float autoCloseSec = 1.0f;
  // Each tick waits until the worker has made every report that is due, so
  // runs on a manual clock see the same reports on the same frame.
  bool waitEachTick = false;
};

class SimAdNetwork {
 public:
  enum class Job { Load, Impression, Click, Reward, Close };

  // The running network, or null while the channel is off.
  static SimAdNetwork* inst();
  static void Enable(const SimAdSettings& settings);
  static void Disable();

  explicit SimAdNetwork(const SimAdSettings& settings);
  ~SimAdNetwork();
  SimAdNetwork(const SimAdNetwork&) = delete;
  SimAdNetwork& operator=(const SimAdNetwork&) = delete;

  const SimAdSettings& settings() const { return _settings; }
  // Main thread: queue a report for the worker, due at ad-clock time dueSec.
  void Schedule(const std::shared_ptr<SimAdUnit>& unit, Job job, float dueSec);
  // Main thread, once per ad tick: publishes the clock and closes cards whose time is up.
  void OnTick();
  // Blocks until every report due by the published clock has been made.
  void WaitIdle();
  size_t loadsDone() const { return _loadsDone; }

 private:
  struct Entry {
    std::weak_ptr<SimAdUnit> unit;
    std::string code;
    Job job;
    double due;
    uint64_t order;
  };
  void Run();
  bool HasDueLocked() const;

  SimAdSettings _settings;
  std::mt19937 _rng;  // worker thread only
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::vector<Entry> _jobs;  // guarded by _mutex
  uint64_t _nextOrder = 0;
  double _clock = 0;  // guarded by _mutex
  bool _busy = false;
  bool _stop = false;
  std::atomic<size_t> _loadsDone{0};
  std::thread _worker;
};

}  // namespace Ad
