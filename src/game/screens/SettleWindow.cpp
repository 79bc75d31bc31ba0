#include "game/screens/SettleWindow.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/localisation/GameText.h"
#include "game/runner/VavuvirarudoManager.h"
#include "toolkit/UIController.h"
#include "toolkit/UITimers.h"
#include "toolkit/UITransition.h"

namespace screens {

namespace {
// The session's open settlement window (null while none is).
struct SettleWindowState {
  SettleWindow* open = nullptr;
};
SettleWindow*& Open() { return engine::Context::Current().Get<SettleWindowState>().open; }
}  // namespace

SettleWindow* SettleWindow::inst() { return Open(); }

namespace {
// Together with the window pointer this forms the timer key, so OnInit and Dispose must use the
// same pair for the removal to find the timer.
const char* kDelayShow = "OnDelayShow";
}

SettleWindow::SettleWindow(const ui::WindowArgs&) {
  useModal = true;
  modalAlpha = 0;
  fitType = ui::FitScreen::FullScreen;
  playAudio = true;
  Open() = this;
}

void SettleWindow::OnInit() {
  ui::WindowExtend::OnInit();
  if (!contentPane()) return;
  _uiPanel = dynamic_cast<UI::Preload::UISettleFrame*>(contentPane());
  VAVU_CHECK(_uiPanel, "SettleWindow::OnInit(): the content is not a UISettleFrame");
  _uiPanel->SetVisible(false);
  ShowRecord();
  toolkit::UITimers::inst().Add(1.0f, 1, {this, kDelayShow}, [this](const std::any&) { OnDelayShow(); });
}

void SettleWindow::OnDelayShow() {
  if (!_uiPanel) return;
  _uiPanel->SetVisible(true);
  if (_uiPanel->btnNext) _uiPanel->btnNext->onClick.Add([this](toolkit::EventContext&) { OnNextClick(); });
  if (_uiPanel->btnRetry) _uiPanel->btnRetry->onClick.Add([this](toolkit::EventContext&) { OnRetryClick(); });
  // Page 0 is the win page; a panel without the controller counts as a win.
  const bool won = !_uiPanel->ctrlResult || _uiPanel->ctrlResult->selectedIndex() == 0;
  if (won)
    if (toolkit::UITransition* t = _uiPanel->GetTransition("tlWin")) t->Play();
}

void SettleWindow::ShowRecord() {
  const runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  if (!m || m->lastRecord().level < 1) return;
  const runner::RaceRecord& r = m->lastRecord();
  const bool won = r.place == 1;
  if (_uiPanel->ctrlResult) _uiPanel->ctrlResult->SetSelectedIndex(won ? 0 : 1);
  using localisation::GameText;
  if (_uiPanel->lblTitle) _uiPanel->lblTitle->SetText(won ? GameText::UI_7() : GameText::UI_13());
  if (_uiPanel->lblPlace) {
    _uiPanel->lblPlace->SetText(GameText::Place(r.place));
    _uiPanel->lblPlace->SetPivot(0.5f, 0.5f);
  }
  if (_uiPanel->lblTime) _uiPanel->lblTime->SetText(GameText::Seconds(r.seconds));
  if (_uiPanel->lblParts) {
    std::string parts;
    for (const runner::PartTaken& p : r.parts)
      parts += (parts.empty() ? "" : GameText::ListSeparator()) + GameText::PartName(body::PartNameText(p.part));
    _uiPanel->lblParts->SetText(parts.empty() ? GameText::UI_15() : parts);
  }
}

void SettleWindow::OnRetryClick() {
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) m->RetryLevel();
  Close();
}

void SettleWindow::OnUpdate() {
  ui::WindowExtend::OnUpdate();
  if (_uiPanel && _uiPanel->visible() && isTopWindow() && engine::Input::GetButtonDown("Submit")) OnNextClick();
}

void SettleWindow::OnNextClick() {
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) m->BuildNextFrame();
  Close();
}

void SettleWindow::Dispose() {
  if (isDisposed()) return;
  if (Open() == this) Open() = nullptr;
  toolkit::UITimers::inst().Remove({this, kDelayShow});
  _uiPanel = nullptr;
  ui::WindowExtend::Dispose();
}

FullBannerRootWindow::FullBannerRootWindow(const ui::WindowArgs&) {
  useModal = false;
  fitType = ui::FitScreen::FullScreen;
}

}  // namespace screens
