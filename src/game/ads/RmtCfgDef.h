#pragma once
// The packed default of the ad configuration. The same text is the default
// of the remote-configuration key "Ad_Cfg_V1"; deployment always uses the
// packed resource.

#include <string>

namespace Ad {

struct RmtCfgDef {
  static inline const std::string AD_CFG_RESOURCE = "cfg/AdCfg";
  static inline const std::string AD_CFG_KEY = "Ad_Cfg_V1";
  // The text of the resource; false (after the loader's warning) when it is missing.
  static bool ReadAdDefaultCfg(std::string& text);
};

}  // namespace Ad
