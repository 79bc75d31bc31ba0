#pragma once
// Process-wide settings of the toolkit: the default font, the button click
// sound and its volume, and the stage's sound switch.

#include <memory>
#include <string>

#include "engine/Math.h"

namespace toolkit {

class UIAudioClip;

struct UIConfig {
  static std::string defaultFont;
  // Played by every button on click unless the button has its own sound.
  static std::shared_ptr<UIAudioClip> buttonSound;
  static float buttonSoundVolumeScale;
  // The colour of the UI stage's background (what shows where nothing is drawn
  // when the UI has a surface of its own).
  static engine::Color backgroundColor;
  static void Reset();
};

}  // namespace toolkit
