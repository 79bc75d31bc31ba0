#include "game/screens/LevelScreens.h"

#include "game/runner/LevelWindows.h"
#include "game/screens/FailWindow.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/SettleWindow.h"

namespace screens {

void InstallLevelScreens() {
  runner::LevelWindows::Screens s;
  s.gamingExists = [] { return GamingWindow::inst() != nullptr; };
  s.gamingDeltaX = [] { return GamingWindow::inst() ? GamingWindow::inst()->deltaX : 0.0f; };
  s.settleExists = [] { return SettleWindow::inst() != nullptr; };
  s.settleNextShown = [] {
    SettleWindow* w = SettleWindow::inst();
    return w && w->panel() && w->panel()->visible();
  };
  s.settleNextButton = []() -> toolkit::UIObject* {
    SettleWindow* w = SettleWindow::inst();
    return w && w->panel() ? w->panel()->btnNext : nullptr;
  };
  s.failExists = [] { return FailWindow::inst() != nullptr; };
  s.failRetryButton = []() -> toolkit::UIObject* {
    FailWindow* w = FailWindow::inst();
    return w && w->panel() ? w->panel()->btnRetry : nullptr;
  };
  runner::LevelWindows::screens() = std::move(s);
}

}  // namespace screens
