#pragma once
// Process-wide settings of the toolkit: the default font, the button click
// sound and its volume, and the stage's sound switch.

#include <memory>
#include <string>

namespace toolkit {

class UIAudioClip;

struct UIConfig {
  static std::string defaultFont;
  // Played by every button on click unless the button has its own sound.
  static std::shared_ptr<UIAudioClip> buttonSound;
  static float buttonSoundVolumeScale;
  static void Reset();
};

}  // namespace toolkit
