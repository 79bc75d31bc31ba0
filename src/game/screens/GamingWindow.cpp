#include "game/screens/GamingWindow.h"

#include <stdexcept>

#include "game/runner/VavuvirarudoManager.h"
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

  onClick.Add([this](toolkit::EventContext&) {
    if (_uiPanel && _uiPanel->ctrlState) _uiPanel->ctrlState->SetSelectedIndex(1);
    if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) m->OnGameStart();
  });
  onTouchBegin.Add([this](toolkit::EventContext& c) {
    c.CaptureTouch();
    beginX = c.inputEvent ? c.inputEvent->x : 0;
  });
  onTouchMove.Add([this](toolkit::EventContext& c) {
    if (c.inputEvent) deltaX = c.inputEvent->x - beginX;
  });
  onTouchEnd.Add([this](toolkit::EventContext&) { deltaX = 0; });
}

void GamingWindow::Dispose() {
  if (isDisposed()) return;
  if (inst == this) inst = nullptr;
  _uiPanel = nullptr;
  ui::WindowExtend::Dispose();
}

}  // namespace screens
