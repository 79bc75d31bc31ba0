#pragma once
// Whether the network can be reached, for game code that wants to warn the
// player before an online step.

#include <cstdint>
#include <functional>

namespace services {

// The kinds of reachability, numbered as analytics reports them.
enum class NetworkReachability : int64_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// The reachability probe that replaces the desktop one, and the last answer seen.
struct NetworkUtilState {
  std::function<NetworkReachability()> reachability;
  bool isAvaiableCache = false;
};

class NetworkUtil {
 public:
  // True when any network is reachable. Otherwise, with tipsOnFail, the
  // confirmation window shows the network notice (GameText TIPS_22, no title).
  static bool IsNetworkAvaiable(bool tipsOnFail);
  // Remembers the current reachability for IsAvaiableCache.
  static void UpdateCache();
  // The reachability seen by the last UpdateCache; false before the first.
  static bool IsAvaiableCache();

  // The current reachability: calleeReachability when set, otherwise the
  // desktop's answer (ProbeInterfaces).
  static NetworkReachability InternetReachability();
  // On the desktop a machine is reachable through its local network when a
  // network interface other than loopback is up and running with an address.
  // There is no carrier network on a desktop.
  static NetworkReachability ProbeInterfaces();

  // Replaces the desktop probe (a platform with its own answer; tests).
  static std::function<NetworkReachability()>& calleeReachability();
};

}  // namespace services
