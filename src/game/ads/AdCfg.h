#pragma once
// The ad configuration document as plain records. Field names are the
// document's keys; an absent key leaves the field's default. The reader is
// strict about types (null is a wrong type) and about values that have no
// meaning (a negative interval or load time-out, an unknown policy), so a
// damaged document is refused as a whole, with a log line naming the
// document and the field, rather than half applied.

#include <cstdint>
#include <string>
#include <vector>

#include "game/ads/AdDefs.h"

namespace Ad {

// One placement of one network.
struct AdUnitRawData {
  std::string code;      // unique key of the unit in the document
  std::string unit;      // the network's own placement id
  std::string platform;  // network name, decoded into adChannel
  std::string format;    // format name, decoded into adType
  int32_t weight = 0;    // request priority, heavier first
  float reqcd = 0;       // seconds after a load error before the next request
  float delay = 0;       // carried for network units
  float delayRatio = 0;  // carried for network units

  // Filled by FormatInfo, not read from the document.
  AD_CHANNEL adChannel = AD_CHANNEL::GOOGLE;
  AD_TYPE adType = AD_TYPE::NONE;

  void FormatInfo();
};

// A unit reference inside a group; the array order is the group's order.
struct AdUnitBrief {
  std::string unit;
  int32_t weight = 0;  // carried
};

// A pool of units loaded and shown as one.
struct AdGroupRawData {
  std::string code;
  std::vector<AdUnitBrief> units;
  int32_t cooldown = 0;  // show cool-down in seconds; groups with one value share one timer
  int32_t policy = 0;    // carried; the scene's brief decides
  int32_t limits = 0;    // carried
};

// A group reference inside a scene, with the scene's policy for it.
struct AdGroupBrief {
  std::string group;
  int32_t policy = 0;  // GROUP_POLICY as stored (NONE to DAILY_CNT_LIMIT); all but the daily limit act as sequence
  int32_t weight = 0;  // DAILY_CNT_LIMIT: daily shows below which the group is loaded alone

  GROUP_POLICY policyKind() const {
    return policy == static_cast<int32_t>(GROUP_POLICY::DAILY_CNT_LIMIT) ? GROUP_POLICY::DAILY_CNT_LIMIT
                                                                         : GROUP_POLICY::SEQUENCE;
  }
};

// A show point of the game, with per-country overrides.
struct AdSceneInfo {
  std::string code;
  std::vector<AdGroupBrief> groups;
  int32_t interval = 0;  // carried
  std::vector<AdSceneInfo> countries;

  // Applies an override once: its interval and groups replace ours, and the
  // override list goes so it cannot apply again.
  static void CvtDiff(AdSceneInfo& raw, const AdSceneInfo& diff);
};

// The whole document.
struct AdCfg {
  std::string admobApp, cobaltApp, adcolonyApp, mintegralApp, chartboostApp, baiduApp, wmadApp, ironApp, applovinApp,
      huaweiApp;
  float unitStandLoadSec = 0;        // > 0 replaces the 60-second load time-out; never negative
  float fbBannerAutoRefreshSec = 0;  // carried for network units
  std::vector<AdSceneInfo> scenes;
  std::vector<AdGroupRawData> groups;
  std::vector<AdUnitRawData> units;

  // Reads a document. On failure writes one error line naming `docName` and
  // the offending field, leaves `out` untouched and returns false.
  static bool Read(const std::string& text, const std::string& docName, AdCfg& out);
};

}  // namespace Ad
