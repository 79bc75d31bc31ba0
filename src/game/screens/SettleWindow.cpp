#include "game/screens/SettleWindow.h"

#include <stdexcept>

#include "engine/Input.h"
#include "game/runner/VavuvirarudoManager.h"
#include "toolkit/UITimers.h"

namespace screens {

namespace {
const char* kDelayShow = "OnDelayShow";
}

SettleWindow::SettleWindow(const ui::WindowArgs&) {
  useModal = true;
  modalAlpha = 0;
  fitType = ui::FitScreen::FullScreen;
  playAudio = true;
  inst = this;
}

void SettleWindow::OnInit() {
  ui::WindowExtend::OnInit();
  if (!contentPane()) return;
  _uiPanel = dynamic_cast<UI::Preload::UISettleFrame*>(contentPane());
  if (!_uiPanel) throw std::runtime_error("SettleWindow::OnInit(): the content is not a UISettleFrame");
  _uiPanel->SetVisible(false);
  toolkit::UITimers::inst().Add(1.0f, 1, {this, kDelayShow}, [this](const std::any&) { OnDelayShow(); });
}

void SettleWindow::OnDelayShow() {
  if (!_uiPanel) return;
  _uiPanel->SetVisible(true);
  if (_uiPanel->btnNext) _uiPanel->btnNext->onClick.Add([this](toolkit::EventContext&) { OnNextClick(); });
}

void SettleWindow::OnUpdate() {
  ui::WindowExtend::OnUpdate();
  if (_uiPanel && _uiPanel->visible() && isTopWindow() && engine::Input::GetButtonDown("Submit")) OnNextClick();
}

void SettleWindow::OnNextClick() {
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) m->InitGame();
  Close();
}

void SettleWindow::Dispose() {
  if (isDisposed()) return;
  if (inst == this) inst = nullptr;
  toolkit::UITimers::inst().Remove({this, kDelayShow});
  _uiPanel = nullptr;
  ui::WindowExtend::Dispose();
}

FullBannerRootWindow::FullBannerRootWindow(const ui::WindowArgs&) {
  useModal = false;
  fitType = ui::FitScreen::FullScreen;
}

}  // namespace screens
