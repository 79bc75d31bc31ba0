#include "game/runner/LevelWindows.h"

#include "game/screens/GamingWindow.h"
#include "game/screens/SettleWindow.h"
#include "game/ui/WindowManager.h"
#include "toolkit/UIRoot.h"

namespace runner {

// The race's screens are windows of the window framework: the gaming window
// (id MAIN) turns taps and drags into the race start and the steering offset,
// the settlement window (id SETTLE) carries the next button.

void LevelWindows::OpenGaming() { ui::WindowManager::Open(ui::WindowId::MAIN, ui::WindowArgs{}); }

void LevelWindows::CloseGaming() {
  if (ui::WindowManager::GetWindow(ui::WindowId::MAIN)) ui::WindowManager::Close(ui::WindowId::MAIN, false);
}

void LevelWindows::OpenSettle() { ui::WindowManager::Open(ui::WindowId::SETTLE, ui::WindowArgs{}); }

float LevelWindows::GamingDeltaX() {
  screens::GamingWindow* w = screens::GamingWindow::inst;
  return w && !w->isDisposed() ? w->deltaX : 0.0f;
}

bool LevelWindows::gamingOpen() {
  screens::GamingWindow* w = screens::GamingWindow::inst;
  return w && !w->isDisposed() && w->isShowing();
}

bool LevelWindows::settleOpen() {
  screens::SettleWindow* w = screens::SettleWindow::inst;
  return w && !w->isDisposed() && w->isShowing();
}

void LevelWindows::PressSettleNext() {
  // A press through the UI: a tap on the button where it is drawn. During the
  // settlement window's first second the button is hidden and the tap lands
  // on the window's invisible modal layer, as a player's would.
  screens::SettleWindow* w = screens::SettleWindow::inst;
  if (!w || w->isDisposed() || !w->panel() || !w->panel()->btnNext) return;
  toolkit::UIObject* btn = w->panel()->btnNext;
  engine::Vector2 centre = btn->LocalToGlobal({btn->width() * 0.5f, btn->height() * 0.5f});
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  root.ProcessPointer(toolkit::PointerPhase::Down, centre);
  root.ProcessPointer(toolkit::PointerPhase::Up, centre);
}

void LevelWindows::ResetClassState() {}

}  // namespace runner
