#include "game/screens/GamingWindow.h"

#include <stdexcept>

#include "engine/Input.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/screens/GamePause.h"
#include "toolkit/UIController.h"
#include "toolkit/UIRoot.h"

namespace screens {

GamingWindow::GamingWindow(const ui::WindowArgs&) {
  fitType = ui::FitScreen::FullScreen;
  inst = this;
}

void GamingWindow::OnInit() {
  ui::WindowExtend::OnInit();
  _uiPanel = dynamic_cast<UI::Preload::UIGamingFrame*>(contentPane());
  if (!contentPane()) return;  // refused by the base build (no skin)
  if (!_uiPanel) throw std::runtime_error("GamingWindow::OnInit(): the content is not a UIGamingFrame");
  int lv = 1;
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) lv = m->gameLv();
  if (_uiPanel->lblLevel) {
    // The label's own text (translated by the string source) is the pattern;
    // "Level {0}" when it carries none.
    std::string pattern = _uiPanel->lblLevel->text();
    if (pattern.find("{0}") == std::string::npos) pattern = "Level {0}";
    pattern.replace(pattern.find("{0}"), 3, std::to_string(lv));
    _uiPanel->lblLevel->SetText(pattern);
  }

  onClick.Add([this](toolkit::EventContext&) { Tap(); });
  onTouchBegin.Add([this](toolkit::EventContext& c) {
    c.CaptureTouch();
    _fingerDown = true;
    beginX = c.inputEvent ? c.inputEvent->x : 0;
    deltaX = 0;
  });
  onTouchMove.Add([this](toolkit::EventContext& c) {
    if (c.inputEvent) deltaX = c.inputEvent->x - beginX;
  });
  onTouchEnd.Add([this](toolkit::EventContext&) {
    _fingerDown = false;
    deltaX = 0;
  });
  GamePause::inst();  // P and the window's focus can pause from now on
}

void GamingWindow::Tap() {
  if (_uiPanel && _uiPanel->ctrlState) _uiPanel->ctrlState->SetSelectedIndex(1);
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) m->OnGameStart();
}

void GamingWindow::OnUpdate() {
  ui::WindowExtend::OnUpdate();
  if (!_uiPanel || (GamePause::Exists() && GamePause::inst().paused())) return;
  if (engine::Input::GetButtonDown("Submit") && isTopWindow()) Tap();
  // A finger on the screen has the say; without one the keys and the stick steer.
  if (!_fingerDown) deltaX = engine::Input::GetAxis("Horizontal") * keyDragReach;
}

void GamingWindow::Dispose() {
  if (isDisposed()) return;
  if (inst == this) inst = nullptr;
  _uiPanel = nullptr;
  ui::WindowExtend::Dispose();
}

}  // namespace screens
