#pragma once
// The registry of the ad layer: deploys a normalised configuration into
// units, groups and scenes, and keeps the subscription table that says which
// groups wait on which unit, so a unit shared by several groups reports only
// to the groups that asked for it. Main thread.

#include <map>
#include <string>
#include <vector>

#include "game/ads/AdCfg.h"

namespace Ad {

class ADCenter {
 public:
  // Builds units, groups and scenes from `cfg`. A document with a repeated
  // unit, group or scene code is refused whole (one error line naming the
  // document and field) and the last deployment stays; returns false then.
  static bool DeployAd(const AdCfg& cfg, const std::string& docName = "cfg/AdCfg");

  static void Subscribe(const std::string& groupName, const std::string& unitName);
  static void UnSubscribe(const std::string& groupName, const std::string& unitName);
  static bool HasSubscribe(const std::string& groupName, const std::string& unitName);
  // -1 when key1's unit is heavier than key2's, otherwise 1.
  static int SortReq(const std::string& key1, const std::string& key2);
  static void RemoveAllBanner();

  static const AdUnitRawData* FetchUnitInfo(const std::string& code);
};

}  // namespace Ad
