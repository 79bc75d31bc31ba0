/*
 * Puts the toolkit's shared settings back to the values they start with.
 */
#include "toolkit/UIConfig.h"

#include "toolkit/UIWidgets.h"

namespace toolkit {

void UIConfig::Reset() {
  defaultFont->clear();
  buttonSound.get().reset();
  buttonSoundVolumeScale = 1.0f;
  backgroundColor = engine::Color::Clear();
}

}  // namespace toolkit
