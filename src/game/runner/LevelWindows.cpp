#include "game/runner/LevelWindows.h"

#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/SettleWindow.h"
#include "game/ui/WindowManager.h"

namespace runner {

void LevelWindows::OpenGaming() { ui::WindowManager::Open(ui::WindowId::MAIN); }

void LevelWindows::CloseGaming() { ui::WindowManager::Close(ui::WindowId::MAIN, false); }

void LevelWindows::OpenSettle() { ui::WindowManager::Open(ui::WindowId::SETTLE); }

float LevelWindows::GamingDeltaX() { return screens::GamingWindow::inst ? screens::GamingWindow::inst->deltaX : 0.0f; }

bool LevelWindows::gamingOpen() {
  return screens::GamingWindow::inst != nullptr && ui::WindowManager::IsOpened(ui::WindowId::MAIN);
}

bool LevelWindows::gamingClosed() {
  using ui::WindowId;
  using ui::WindowManager;
  return !WindowManager::IsOpened(WindowId::MAIN) && !WindowManager::IsOpening(WindowId::MAIN) &&
         !WindowManager::IsClosing(WindowId::MAIN);
}

bool LevelWindows::settleOpen() {
  return screens::SettleWindow::inst != nullptr && ui::WindowManager::IsOpened(ui::WindowId::SETTLE);
}

bool LevelWindows::settleNextShown() {
  screens::SettleWindow* w = screens::SettleWindow::inst;
  return w && w->panel() && w->panel()->visible();
}

void LevelWindows::TapDesign(float x, float y) {
  const engine::Vector2 p = engine::Draw2D::ScreenFromDesign({x, y});
  // The input shows each phase for a frame of its own, so a tap is one push of both.
  engine::Input::PushTouch(engine::TouchPhase::Began, p);
  engine::Input::PushTouch(engine::TouchPhase::Ended, p);
}

void LevelWindows::PressSettleNext() {
  screens::SettleWindow* w = screens::SettleWindow::inst;
  if (!w || !w->panel() || !w->panel()->btnNext) return;
  toolkit::UIObject* b = w->panel()->btnNext;
  const engine::Vector2 c = b->LocalToGlobal({b->width() * 0.5f, b->height() * 0.5f});
  TapDesign(c.x, c.y);
}

}  // namespace runner
