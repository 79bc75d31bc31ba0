#include "game/runner/LevelWindows.h"

#include "engine/Context.h"
#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "game/ui/WindowManager.h"
#include "toolkit/UIObject.h"

namespace runner {

namespace {
// The screens' hooks of the session.
struct LevelScreensState {
  LevelWindows::Screens screens;
};
}  // namespace

LevelWindows::Screens& LevelWindows::screens() { return engine::Context::Current().Get<LevelScreensState>().screens; }

void LevelWindows::OpenGaming() { ui::WindowManager::Open(ui::WindowId::MAIN); }

void LevelWindows::CloseGaming() { ui::WindowManager::Close(ui::WindowId::MAIN, false); }

void LevelWindows::OpenSettle() { ui::WindowManager::Open(ui::WindowId::SETTLE); }

bool LevelWindows::OpenFail() {
  if (!ui::WindowManager::GetWindowInfo(ui::WindowId::DIFF_FAIL)) return false;
  ui::WindowManager::Open(ui::WindowId::DIFF_FAIL);
  return true;
}

void LevelWindows::CloseFail() {
  using ui::WindowId;
  using ui::WindowManager;
  if (!WindowManager::IsOpened(WindowId::DIFF_FAIL)) return;
  for (const std::string& uuid : WindowManager::GetWindows(WindowId::DIFF_FAIL))
    if (WindowManager::CanClose(uuid)) WindowManager::Close(uuid);
}

bool LevelWindows::failOpen() {
  const Screens& s = screens();
  return s.failExists && s.failExists() && ui::WindowManager::IsOpened(ui::WindowId::DIFF_FAIL);
}

bool LevelWindows::failRetryShown() {
  const Screens& s = screens();
  toolkit::UIObject* b = s.failRetryButton ? s.failRetryButton() : nullptr;
  return b && b->visible() && failOpen();
}

void LevelWindows::PressFailRetry() {
  const Screens& s = screens();
  toolkit::UIObject* b = s.failRetryButton ? s.failRetryButton() : nullptr;
  if (!b) return;
  const engine::Vector2 c = b->LocalToGlobal({b->width() * 0.5f, b->height() * 0.5f});
  TapDesign(c.x, c.y);
}

float LevelWindows::GamingDeltaX() {
  const Screens& s = screens();
  return s.gamingExists && s.gamingExists() && s.gamingDeltaX ? s.gamingDeltaX() : 0.0f;
}

bool LevelWindows::gamingOpen() {
  const Screens& s = screens();
  return s.gamingExists && s.gamingExists() && ui::WindowManager::IsOpened(ui::WindowId::MAIN);
}

// Asks the window manager alone, so the answer does not depend on the hooks being installed.
bool LevelWindows::gamingClosed() {
  using ui::WindowId;
  using ui::WindowManager;
  return !WindowManager::IsOpened(WindowId::MAIN) && !WindowManager::IsOpening(WindowId::MAIN) &&
         !WindowManager::IsClosing(WindowId::MAIN);
}

bool LevelWindows::settleOpen() {
  const Screens& s = screens();
  return s.settleExists && s.settleExists() && ui::WindowManager::IsOpened(ui::WindowId::SETTLE);
}

bool LevelWindows::settleNextShown() {
  const Screens& s = screens();
  return s.settleNextShown && s.settleNextShown();
}

void LevelWindows::TapDesign(float x, float y) {
  const engine::Vector2 p = engine::Draw2D::ScreenFromDesign({x, y});
  // The input shows each phase for a frame of its own, so a tap is one push of both.
  engine::Input::PushTouch(engine::TouchPhase::Began, p);
  engine::Input::PushTouch(engine::TouchPhase::Ended, p);
}

void LevelWindows::PressSettleNext() {
  const Screens& s = screens();
  toolkit::UIObject* b = s.settleNextButton ? s.settleNextButton() : nullptr;
  if (!b) return;
  const engine::Vector2 c = b->LocalToGlobal({b->width() * 0.5f, b->height() * 0.5f});
  TapDesign(c.x, c.y);
}

}  // namespace runner
