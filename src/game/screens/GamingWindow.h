#pragma once
// The in-game window: shows the level number, the player's live place and a
// thin progress bar with a dot per runner, starts the race on a tap and turns
// horizontal drags into the steering offset the player's compass reads.
// Keys and game controllers come in beside the finger: while no finger is
// down, the steering axis (arrows, A/D, d-pad, left stick) moves a virtual
// finger up to keyDragReach units off its rest, and the tap key (Space,
// Enter, pad A) taps.

#include <vector>

#include "game/screens/PreloadBinder.h"
#include "game/ui/WindowExtend.h"

namespace screens {

class GamingWindow final : public ui::WindowExtend {
 public:
  // The open window of the session (null while none is).
  static GamingWindow* inst();

  explicit GamingWindow(const ui::WindowArgs& values = {});
  void Dispose() override;
  UI::Preload::UIGamingFrame* panel() const { return _uiPanel; }
  // The progress bar's dots, one per runner in the level's runner order, and
  // the rim behind the player's (null before the dots are made).
  const std::vector<toolkit::UIGraph*>& runnerDots() const { return _dots; }
  const toolkit::UIGraph* playerRim() const { return _playerRim; }

  float beginX = 0;
  float deltaX = 0;
  // The drag of a full steering axis, in UI units.
  static constexpr float keyDragReach = 120.0f;
  // The page of the state controller that shows the "fell" banner.
  static constexpr int kFellPage = 2;

 protected:
  void OnInit() override;
  void OnUpdate() override;

 private:
  void Tap();

  bool _fingerDown = false;
  // Refreshes the live place and the runner dots; every UI update while open.
  void UpdateRaceView();

  UI::Preload::UIGamingFrame* _uiPanel = nullptr;
  // One dot per runner on the progress bar, the player's last (drawn on top).
  std::vector<toolkit::UIGraph*> _dots;
  // The white rim behind the player's dot, so it stands out among the others.
  toolkit::UIGraph* _playerRim = nullptr;
  const void* _dotsFor = nullptr;
  // The place the label shows (0: none), so the text changes only with it.
  int _shownPlace = -1;
};

}  // namespace screens
