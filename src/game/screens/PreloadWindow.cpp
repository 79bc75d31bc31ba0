#include "game/screens/PreloadWindow.h"

#include "engine/Scene.h"
#include "game/app/Message.h"
#include "game/app/ScenceName.h"
#include "game/localisation/GameText.h"
#include "game/localisation/LangueModel.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITimers.h"

namespace screens {

namespace {
// The hand-over to the level driver is keyed by this screen's class, not by
// the window: it must come even when the window is disposed before the second
// is over (disposal removes every timer the window owns).
const char kHandOverOwner = 0;
const char* kInitGame = "InitGame";
}  // namespace

PreloadWindow::PreloadWindow(const ui::WindowArgs&) {
  fitType = ui::FitScreen::FullScreen;
  // Kept as a member so that OnInit and Dispose pass the same listener when adding and removing
  // it.
  _onMainOpen = app::EventListener(this, &PreloadWindow::OnMainOpen);
}

void PreloadWindow::OnInit() {
  // Already on top of the root: this window learns it is uncovered, the
  // full-screen windows below that they are covered.
  ui::UIStacker::OcclusionFullWinUpdate(false);
  ui::OcclusionFullWinExtend::OnInit();
  _uiPanel = dynamic_cast<UI::Preload::UIPreloadFrame*>(contentPane());
  // Without the expected content the boot stops here: no language model, no scene load and no
  // timer.
  if (!_uiPanel) return;
  if (_uiPanel->lblTitle) _uiPanel->lblTitle->SetText(localisation::GameText::UI_4());
  app::Message::AddListener(app::MsgType::LOBBY_MAIN_OPEN, _onMainOpen);
  OnDelayInit();
}

void PreloadWindow::OnDelayInit() {
  localisation::LangueModel::inst().Init();
  PreLoadUIPack();
}

void PreloadWindow::PreLoadUIPack() {
  // Must be reset before OnLoadComplete, which acts only when its increment gives exactly 1. A
  // second call gives 2 and returns, so the scene is not loaded twice.
  _loadCnt = 0;
  ui::UITool::RemoveAllPackage();
  OnLoadComplete();
}

void PreloadWindow::OnLoadComplete() {
  if (++_loadCnt != 1) return;
  engine::Scenes::Load(app::ScenceName::Game);
  engine::Ref<toolkit::UIObject> self(this);
  toolkit::UITimers::inst().Add(1.0f, 1, {&kHandOverOwner, kInitGame}, [self](const std::any&) {
    if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) m->InitGame();
    if (auto* w = dynamic_cast<PreloadWindow*>(self.Get()); w && !w->isDisposed()) w->Close();
  });
}

void PreloadWindow::OnMainOpen(const std::any&) { BringToFront(); }

void PreloadWindow::OnUpdateOcclus(bool show) { SetVisible(show); }

void PreloadWindow::Dispose() {
  if (isDisposed()) return;
  _uiPanel = nullptr;
  app::Message::RemoveListener(app::MsgType::LOBBY_MAIN_OPEN, _onMainOpen);
  ui::OcclusionFullWinExtend::Dispose();
  ui::UIStacker::OcclusionFullWinUpdate(false);
}

}  // namespace screens
