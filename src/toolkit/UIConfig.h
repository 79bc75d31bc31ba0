#pragma once
// Settings of the toolkit for the running engine: the default font, the button
// click sound and its volume, and the stage's background colour.

#include <memory>
#include <string>

#include "engine/Math.h"

namespace toolkit {

class UIAudioClip;

struct UIConfig {
  static const std::string& defaultFont();
  static void SetDefaultFont(std::string font);
  // Played by every button on click unless the button has its own sound.
  static const std::shared_ptr<UIAudioClip>& buttonSound();
  static void SetButtonSound(std::shared_ptr<UIAudioClip> clip);
  static float buttonSoundVolumeScale();
  static void SetButtonSoundVolumeScale(float scale);
  // The colour of the UI stage's background (what shows where nothing is drawn
  // when the UI has a surface of its own).
  static engine::Color backgroundColor();
  static void SetBackgroundColor(engine::Color color);
};

}  // namespace toolkit
