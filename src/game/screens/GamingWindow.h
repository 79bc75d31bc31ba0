#pragma once
// The in-game window: shows the level number, starts the race on a tap and
// turns horizontal drags into the steering offset the player's compass reads.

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

 protected:
  void OnInit() override;

 private:
  UI::Preload::UIGamingFrame* _uiPanel = nullptr;
};

}  // namespace screens
