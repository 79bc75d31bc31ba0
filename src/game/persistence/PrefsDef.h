#pragma once
// Keys of the engine's preference store (engine::Prefs) used by the game,
// with the values that stand for an absent key.

#include <cstdint>

namespace persistence {

struct PrefsDef {
  // int: number of the level to play next.
  static constexpr const char* LV = "LV";
  static constexpr int32_t LV_DEFAULT = 1;
  // string: code of the language the player chose.
  static constexpr const char* LANGUE_CODE = "langue_code";
  // int: 1 = sound effects muted; anything else = on. Absent: 0.
  static constexpr const char* SFX_MUTE = "sfx_mute";
  // int: 1 = music muted. Absent: 0.
  static constexpr const char* MUSIC_MUTE = "music_mute";
  // int: 1 = vibration switched off. Absent: 0.
  static constexpr const char* VIBRATE = "vibrate";
  // string: slide-show picture names already on the device, joined with "," in slide order.
  static constexpr const char* SLIDE_PICTURE_NAME = "slide_pictures";
  // string: the daily counters as one JSON object (see DailyResetModel).
  static constexpr const char* DAILY_RESET = "daily_reset";
};

}  // namespace persistence
