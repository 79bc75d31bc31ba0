#include "toolkit/UIConfig.h"

#include "toolkit/UIWidgets.h"

namespace toolkit {

std::string UIConfig::defaultFont;
std::shared_ptr<UIAudioClip> UIConfig::buttonSound;
float UIConfig::buttonSoundVolumeScale = 1;
engine::Color UIConfig::backgroundColor = engine::Color::Clear();

void UIConfig::Reset() {
  defaultFont.clear();
  buttonSound.reset();
  buttonSoundVolumeScale = 1;
  backgroundColor = engine::Color::Clear();
}

}  // namespace toolkit
