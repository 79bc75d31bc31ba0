#include "toolkit/UIConfig.h"

#include "engine/Context.h"
#include "toolkit/UIWidgets.h"

namespace toolkit {

namespace {
// The settings themselves, in the engine's context.
struct UIConfigState {
  std::string defaultFont;
  std::shared_ptr<UIAudioClip> buttonSound;
  float buttonSoundVolumeScale = 1.0f;
  engine::Color backgroundColor = engine::Color::Clear();
};
UIConfigState& S() { return engine::Context::Current().Get<UIConfigState>(); }
}  // namespace

const std::string& UIConfig::defaultFont() { return S().defaultFont; }
void UIConfig::SetDefaultFont(std::string font) { S().defaultFont = std::move(font); }
const std::shared_ptr<UIAudioClip>& UIConfig::buttonSound() { return S().buttonSound; }
void UIConfig::SetButtonSound(std::shared_ptr<UIAudioClip> clip) { S().buttonSound = std::move(clip); }
float UIConfig::buttonSoundVolumeScale() { return S().buttonSoundVolumeScale; }
void UIConfig::SetButtonSoundVolumeScale(float scale) { S().buttonSoundVolumeScale = scale; }
engine::Color UIConfig::backgroundColor() { return S().backgroundColor; }
void UIConfig::SetBackgroundColor(engine::Color color) { S().backgroundColor = color; }

}  // namespace toolkit
