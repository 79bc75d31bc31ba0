/*
 * Turns the window layer's enum values into text for logs and screen names. Most lookups index a
 * table by the numeric value, so the order of names must follow the enum, and a value outside the
 * table comes back as its number.
 */
#include "game/ui/WindowDefs.h"

namespace ui {

std::string WindowIdName(WindowId id) {
  static const char* names[] = {"FULL_ROOT", "PRELOAD",     "ASK",           "CONFIRM",     "FLASH_TIP",
                                "WIN_SWEEP", "LOBBY",       "GAME_PLAY",     "DIFF_SETTLE", "DIFF_FAIL",
                                "PAUSE",     "SETTING",     "MAIN",          "BOXS_RWD",    "RATE_US",
                                "FULL_TIPS", "TOUCH_BLOCK", "MORE_COIN_ASK", "SETTLE"};
  auto i = static_cast<int32_t>(id);
  // The bound must equal the number of names: 14 gives "RATE_US", 19 gives "19". A new id needs
  // both a name and a higher bound.
  return i >= 0 && i < 19 ? names[i] : std::to_string(i);
}

std::string FitScreenName(FitScreen v) {
  switch (v) {
    case FitScreen::None:
      return "None";
    case FitScreen::Center:
      return "Center";
    case FitScreen::FullScreen:
      return "FullScreen";
  }
  // Reached only by a value cast from an integer that matches no enumerator.
  return std::to_string(static_cast<int32_t>(v));
}

std::string FadeInTypeName(FadeInType v) {
  static const char* names[] = {"None", "ScaleIn", "UpIn", "DownIn", "LeftIn", "RightIn"};
  auto i = static_cast<int32_t>(v);
  return i >= 0 && i < 6 ? names[i] : std::to_string(i);
}

std::string FadeOutTypeName(FadeOutType v) {
  static const char* names[] = {"None", "ScaleOut", "UpOut", "DownOut", "LeftOut", "RightOut", "AlphaOut"};
  auto i = static_cast<int32_t>(v);
  return i >= 0 && i < 7 ? names[i] : std::to_string(i);
}

// UIStacker builds its "STATE_" screen names from these, so changing a text changes what is
// reported.
std::string UIStateName(UI_STATE v) {
  static const char* names[] = {"NONE", "PRELOAD", "HOME",    "SETTING", "DAILY",      "STATIC",
                                "GAME", "PACK",    "PICTURE", "FLIP",    "PACK_DETAIL"};
  auto i = static_cast<int32_t>(v);
  return i >= 0 && i < 11 ? names[i] : std::to_string(i);
}

}  // namespace ui
