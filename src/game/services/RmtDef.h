#pragma once
// Keys and built-in defaults of the remote configuration.

#include <cstdint>
#include <string>

namespace services {

// The keys the game reads.
struct RmtCfgKey {
  // The ad configuration document.
  static inline const std::string AD_CFG = "Ad_Cfg_V1";
  static inline const std::string USE_BILLBOARD = "Use_Billboard";
};

// Further defaults of the same family, for games of the frame that tune their
// ads remotely; this game reads none of them.
struct RmtDef {
  static inline const std::string DEF_AD_RS = "8,2";
  static inline const std::string DEF_AD_OD = "0,1";
  static inline const std::string DEF_GAME_ORDER = "1,5,6,3,2,4,0";
  static constexpr int32_t DEF_AD_SS = 1;
  static constexpr int32_t DEF_ITL_CD_SC = 60;
  static constexpr int32_t DEF_ITL_ROOKIE_CD_SC = 120;
  static constexpr int32_t DEF_ROOKIE_PROTECT_SC = 86400;
  static constexpr int32_t FB_AD_CD_SC = 0;
  static inline const std::string DEF_AD_IST_POLICY =
      R"({"policy":[{"totalDay":"1","cd":"120","count":"0"},{"totalDay":"99999","cd":"60","count":"0"}]})";
  static inline const std::string DEF_AD_CH_POLICY =
      R"({"policy":[{"firstChoise":"1","arrRdmSeed":[8,2],"arrOrder":[0,1]},)"
      R"({"firstChoise":"1","arrRdmSeed":[8,2],"arrOrder":[0,1]},)"
      R"({"firstChoise":"1","arrRdmSeed":[8,2],"arrOrder":[0,1]},)"
      R"({"firstChoise":"1","arrRdmSeed":[8,2],"arrOrder":[0,1]}]})";
};

}  // namespace services
