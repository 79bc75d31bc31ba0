#pragma once
// The in-game window: shows the level number, starts the race on a tap and
// turns horizontal drags into the steering offset the player's compass reads.
// Keys and game controllers come in beside the finger: while no finger is
// down, the steering axis (arrows, A/D, d-pad, left stick) moves a virtual
// finger up to keyDragReach units off its rest, and the tap key (Space,
// Enter, pad A) taps.

#include "engine/ClassState.h"
#include "game/screens/PreloadBinder.h"
#include "game/ui/WindowExtend.h"

namespace screens {

class GamingWindow final : public ui::WindowExtend {
 public:
  static inline engine::ClassField<GamingWindow*> inst;

  explicit GamingWindow(const ui::WindowArgs& values = {});
  void Dispose() override;
  UI::Preload::UIGamingFrame* panel() const { return _uiPanel; }

  float beginX = 0;
  float deltaX = 0;
  // The drag of a full steering axis, in UI units.
  static constexpr float keyDragReach = 120.0f;

 protected:
  void OnInit() override;
  void OnUpdate() override;

 private:
  void Tap();

  bool _fingerDown = false;
  UI::Preload::UIGamingFrame* _uiPanel = nullptr;
};

}  // namespace screens
