#pragma once
// Tells the player, once a session, that progress is not being saved: when a
// write of the preference store or of the typed save file fails (a full disk,
// a folder gone) a strip with the notice (GameText TIPS_83) shows at the top
// of the screen for a few seconds. The game goes on; the store keeps trying
// at the next change.

#include "engine/Component.h"
#include "engine/Object.h"

namespace toolkit {
class UIComponent;
}  // namespace toolkit

namespace screens {

class SaveNotice final : public engine::Behaviour {
 public:
  // Made on first use as an object "SaveNotice" that survives scene loads.
  static SaveNotice& inst();
  static bool Exists();
  // Whether either store holds values that did not reach the disk.
  static bool SaveFailed();

  // The strip while it shows (null otherwise).
  toolkit::UIComponent* strip() const { return _strip.Get(); }
  bool shown() const { return _shown; }

  // Seconds of unscaled time the strip stays (a pause does not hold it).
  static constexpr float kShowSeconds = 5.0f;

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Show();
  void Hide();

  bool _shown = false;  // once a session
  double _hideAt = 0;
  engine::Ref<toolkit::UIComponent> _strip;
};

}  // namespace screens
