#pragma once
// The fail panel: opens once the player's fall has played out and says, in
// the game's words, what went wrong: the part the section needed (its icon
// and name) and why it helps. Its retry button (or the tap key) replays the
// same level.

#include <string>
#include <vector>

#include "game/body/MergePartName.h"
#include "game/screens/PreloadBinder.h"
#include "game/ui/WindowExtend.h"

namespace screens {

class FailWindow final : public ui::WindowExtend {
 public:
  // The open window of the session (null while none is).
  static FailWindow* inst();

  explicit FailWindow(const ui::WindowArgs& values = {});
  void Dispose() override;
  UI::Preload::UIFailFrame* panel() const { return _uiPanel; }

  // The texts of the panel for a fall that needed `needed` (the first part
  // named counts; none gives the general lesson), in the current language.
  struct Texts {
    std::string title, part, lesson, retry;
    // The part's icon, a texture resource path; empty without a part.
    std::string icon;
  };
  static Texts TextsFor(const std::vector<body::MergePartName>& needed);

 protected:
  void OnInit() override;
  // The tap key presses retry.
  void OnUpdate() override;

 private:
  void OnRetryClick();

  UI::Preload::UIFailFrame* _uiPanel = nullptr;
  bool _retried = false;
};

}  // namespace screens
