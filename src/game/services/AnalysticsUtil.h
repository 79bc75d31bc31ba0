#pragma once
// The one place where the game names analytics events and their parameters.
// Every event goes to the services facade; until analytics is ready (see
// AnalysticsIniter) events wait in AnalysticsCacher and are replayed then.
// Main thread only: the shared parameter map is not guarded.

#include <cstdint>
#include <set>
#include <string>

#include "game/services/ThirdSdkTypes.h"

namespace ThirdSdk {
class ThirdSDK;
}

namespace services {

// What analytics knows of the session: the user id, the frame's declared
// switches, the facade once ready, the shared parameter map and the ignored
// ad events.
struct AnalysticsUtilState {
  std::string uid;
  bool isTest = false;
  bool useUMeng = false;
  ThirdSdk::ThirdSDK* sdk = nullptr;
  ThirdSdk::ObjectMap dictParams;
  std::set<std::string> dictIgnoreEvents;
};

class AnalysticsUtil {
 public:
  // The ad events that are not sent once analytics is ready.
  static inline const std::string IGNORE_EVT_LIST = "ad_check,ad_request,ad_error,ad_scene_show";

  // Analytics is ready: events now go to the facade, and the ignore list is read.
  static void Init();
  static bool IsReady();

  // An event without parameters.
  static void CollectEvent(const std::string& strEvent);
  // Straight to the facade; dropped while analytics is not ready (the replay uses it).
  static void CollectEventNoCache(const std::string& strEvent, const ThirdSdk::ObjectMap* dictParams);
  // The ad layer's data collector. Optional parameters are sent only when they
  // carry something: reason not "", loadSec not -1, fcnt and ftotal not 0,
  // scene and group not "", adType not -1, paidType not 0 (with paidValue).
  // `game` is accepted and not sent.
  static void CollectAD(const std::string& strEvent, const std::string& source, const std::string& unit,
                        const std::string& reason, double loadSec, int64_t game, int64_t fcnt, int64_t ftotal,
                        const std::string& scene, const std::string& group, int32_t adType, int32_t paidType,
                        double paidValue);
  static void CollectMixGameStart(int32_t lv);
  static void CollectMixGameEnd(int32_t lv, float duration, bool passed);
  static void CollectFbDeepLink(const std::string& url);
  static void CollectTenjinDeepLink(const std::string& adNetwork, const std::string& campaignName, int32_t cntTry);
  // Sends the shared map under `evtName` (or caches it while not ready).
  static void SendEventWithLocalParams(const std::string& evtName);

  // User id, set when login succeeds.
  static std::string& uid();
  // Declared switches of the frame; nothing reads them.
  static bool& isTest();
  static bool& useUMeng();

 private:
  static void Send(const std::string& evtName, const ThirdSdk::ObjectMap* params);
};

}  // namespace services
