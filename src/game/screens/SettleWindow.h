#pragma once
// The settlement window: opens when the player reaches the end and shows the
// place, the race time and the parts taken; a win is celebrated. After one
// second its "next" button appears and sets up the next level; below first
// place a "retry" button beside it replays the level just raced.

#include "game/screens/PreloadBinder.h"
#include "game/ui/WindowExtend.h"

namespace screens {

class SettleWindow final : public ui::WindowExtend {
 public:
  // The open window of the session (null while none is).
  static SettleWindow* inst();

  explicit SettleWindow(const ui::WindowArgs& values = {});
  void Dispose() override;
  UI::Preload::UISettleFrame* panel() const { return _uiPanel; }

 protected:
  void OnInit() override;
  // The tap key presses "next" once it shows.
  void OnUpdate() override;

 private:
  void OnDelayShow();
  void OnNextClick();
  void OnRetryClick();
  void ShowRecord();

  UI::Preload::UISettleFrame* _uiPanel = nullptr;
};

class FullBannerRootWindow final : public ui::WindowExtend {
 public:
  explicit FullBannerRootWindow(const ui::WindowArgs& values = {});
};

}  // namespace screens
