#pragma once
// Process-wide settings of the toolkit: the default font, the button click
// sound and its volume, and the stage's sound switch.

#include <memory>
#include <string>

#include "engine/ClassState.h"
#include "engine/Math.h"

namespace toolkit {

class UIAudioClip;

struct UIConfig {
  static inline engine::ClassField<std::string> defaultFont;
  // Played by every button on click unless the button has its own sound.
  static inline engine::ClassField<std::shared_ptr<UIAudioClip>> buttonSound;
  static inline engine::ClassField<float> buttonSoundVolumeScale{1.0f};
  // The colour of the UI stage's background (what shows where nothing is drawn
  // when the UI has a surface of its own).
  static inline engine::ClassField<engine::Color> backgroundColor{engine::Color::Clear()};
  static void Reset();
};

}  // namespace toolkit
