#pragma once
// The shared vocabulary of the ad layer: the closed sets a configuration
// document and the live units, groups and scenes speak in, the show-point
// names and the analytics event names. Enumerators keep the document's
// spelling because their integer values are what the document stores.

#include <array>
#include <cstdint>
#include <string>

namespace Ad {

// The ad network of a unit. NONE is never produced by decoding a name.
enum class AD_CHANNEL : int32_t {
  GOOGLE = 0,
  FACEBOOK = 1,
  COBALTADS = 2,
  ADCOLONY = 3,
  MINTEGRAL = 4,
  CHARTBOOST = 5,
  BAIDUAD = 6,
  WMAD = 7,
  IRON = 8,
  APPLOVIN = 9,
  HUAWEI = 10,
  NONE = 11,
};

// The ad format of a unit.
enum class AD_TYPE : int32_t {
  BANNER = 0,
  INTERSTITIAL = 1,
  VIDEO = 2,
  NATIVE = 3,
  NATIVE_INTERSTITIAL = 4,
  NATIVE_BANNER = 5,
  NONE = 6,
};

// How a scene treats one of its groups; only DAILY_CNT_LIMIT changes anything.
enum class GROUP_POLICY : int32_t { NONE = 0, SEQUENCE = 1, DAILY_CNT_LIMIT = 2, END = 3 };

// The layout asked of a native ad placed by rectangle.
enum class NATIVE_STYLE : int32_t { NONE = 0, NORMAL = 1, SMALL = 2 };

// The life state of a unit.
enum class AD_UNIT_STATE : int32_t {
  INIT = 0,
  LOADING = 1,
  LOADED = 2,
  ERROR = 3,
  SHOWUP = 4,
  IMPRESSION = 5,
  CLOSED = 6,
};

// Reasons a show can be withheld (6 is not used).
enum class Throttle_Result : int32_t {
  NONE = 0,
  CD = 1,
  GAME = 2,
  RDM_LIMIT = 3,
  CD_LIMIT = 4,
  GAME_LIMIT = 5,
  NO_SUIT = 7,
};

const char* ToString(AD_UNIT_STATE state);
const char* ToString(AD_TYPE type);

// Show points of the game; the text is the scene "code" of the document.
struct AdSceneName {
  static inline const std::string SCN_INSERT_START = "scn_insert_start";
  static inline const std::string SCN_NATIVE_SETTLE = "scn_native_settle";
  static inline const std::string SCN_BANNER = "scn_banner";
  static inline const std::string SCN_INSERT_GAME_START = "scn_insert_game_start";
  static inline const std::string SCN_INSERT_NOCD = "scn_insert_nocd";
  static inline const std::string SCN_VIDEO_POWER = "scn_video_power";
  static inline const std::string SCN_VIDEO_HINT = "scn_video_hint";
  static inline const std::string SCN_VIDEO_TIME = "scn_video_time";
  static inline const std::string SCN_VIDEO_KEYS = "scn_video_keys";
  // Both names below differ from their field names; stored documents use these texts.
  static inline const std::string SCN_VIDEO_RWD = "scn_video_settle";
  static inline const std::string SCN_VIDEO_HOME_ASK = "scn_video_ask";
};

// Analytics event names of the ad layer.
struct AD_UNIT_EVT {
  static inline const std::string REQUEST = "ad_request";
  static inline const std::string ERROR = "ad_error";
  static inline const std::string LOADED = "ad_loaded";
  static inline const std::string SHOWED = "ad_showed";
  static inline const std::string CLICK = "ad_clicked";
  static inline const std::string THROTTLE = "ad_throttle";
  static inline const std::string CLOSE = "ad_close";
  static inline const std::string CHECK = "ad_check";
  static inline const std::string PAID = "ad_paid";
  static inline const std::string SCENE_SHOW = "ad_scene_show";
  static inline const std::string NATIVE_INTERSTITIAL_TRAP = "ad_native_insert_trap";
};

// Channel labels reported as the analytics "source", indexed by AD_CHANNEL (0 to 10).
inline const std::array<std::string, 11> AD_CHANNEL_NAME = {"admob",     "facebook",   "cobalt", "adcolony",
                                                            "mintegral", "chartboost", "baidu",  "wmad",
                                                            "iron",      "applovin",   "huawei"};

// The label of a channel; "" for NONE.
const std::string& ChannelLabel(AD_CHANNEL ch);

}  // namespace Ad
