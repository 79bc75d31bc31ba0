#pragma once
// Watches the stack of windows on the UI root: names the current screen for
// analytics, tells full-screen windows whether they are covered, re-fits them
// when the bottom banner changes height, and keeps the window priority table.

#include <functional>
#include <map>
#include <string>

#include "game/ui/WindowDefs.h"

namespace toolkit {
class UIWindow;
}

namespace ui {

class UIStacker {
 public:
  static void UpdateUIState(UI_STATE state);
  static bool InGameUI();
  static std::string CurStateName();
  static void OnWindowOpen();
  static void OnWindowClose();
  static void UpdateActiveState();
  static toolkit::UIWindow* UIRootTopVisibleWin();
  static void OcclusionFullWinUpdate(bool hiddenAll);
  static void AdaptWinValidateSize();
  static void InitWinPriority();
  static bool CanWinOpen(WindowId id);
  static const std::string& CurActiveState();

  // Where the current screen name goes (screen name, screen class); the
  // analytics bridge installs itself here for the session. Empty means nobody is told.
  using ReportScreenFn = std::function<void(const std::string& screenName, const std::string& screenClass)>;
  static ReportScreenFn& calleeReportScreen();
};

}  // namespace ui
