#include "game/screens/GamingWindow.h"

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/localisation/GameText.h"
#include "game/runner/RaceStandings.h"
#include "game/runner/RunnerLook.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/screens/GamePause.h"
#include "toolkit/UIController.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITimers.h"
#include "toolkit/UITransition.h"
#include "toolkit/UIWidgets.h"

namespace screens {

namespace {
// The session's open gaming window (null while none is).
struct GamingWindowState {
  GamingWindow* open = nullptr;
};
GamingWindow*& Open() { return engine::Context::Current().Get<GamingWindowState>().open; }
}  // namespace

GamingWindow* GamingWindow::inst() { return Open(); }

namespace {
const char* kRaceView = "UpdateRaceView";
}

GamingWindow::GamingWindow(const ui::WindowArgs&) {
  fitType = ui::FitScreen::FullScreen;
  Open() = this;
}

void GamingWindow::OnInit() {
  ui::WindowExtend::OnInit();
  _uiPanel = dynamic_cast<UI::Preload::UIGamingFrame*>(contentPane());
  if (!contentPane()) return;  // refused by the base build (no skin)
  VAVU_CHECK(_uiPanel, "GamingWindow::OnInit(): the content is not a UIGamingFrame");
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

  UpdateRaceView();
  toolkit::UITimers::inst().Add(0, 0, {this, kRaceView}, [this](const std::any&) { UpdateRaceView(); });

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
  // A tap after a fall leaves the banner up until the level restarts.
  if (_uiPanel && _uiPanel->ctrlState && _uiPanel->ctrlState->selectedIndex() != kFellPage)
    _uiPanel->ctrlState->SetSelectedIndex(1);
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) m->OnGameStart();
}

void GamingWindow::OnUpdate() {
  ui::WindowExtend::OnUpdate();
  if (!_uiPanel || (GamePause::Exists() && GamePause::inst().paused())) return;
  if (engine::Input::GetButtonDown("Submit") && isTopWindow()) Tap();
  // A finger on the screen has the say; without one the keys and the stick steer.
  if (!_fingerDown) deltaX = engine::Input::GetAxis("Horizontal") * keyDragReach;
}

void GamingWindow::UpdateRaceView() {
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  if (!_uiPanel || !m) return;
  const runner::Vavuvirarudo* player = m->player();
  if (player && player->hasFallen() && _uiPanel->ctrlState && _uiPanel->ctrlState->selectedIndex() != kFellPage) {
    // The fall's moment: the banner pops up and stays until the restart closes this screen.
    _uiPanel->ctrlState->SetSelectedIndex(kFellPage);
    if (toolkit::UITransition* t = _uiPanel->GetTransition("tlFell")) t->Play();
  }
  const int place = m->raceStarted() ? m->playerPlace() : 0;
  // Set only when it changes: a new text is laid out again when next drawn,
  // and the language's form of a place is looked up only then.
  if (_uiPanel->lblPlace && place != _shownPlace) {
    _shownPlace = place;
    _uiPanel->lblPlace->SetText(place > 0 ? localisation::GameText::Place(place) : std::string());
  }
  toolkit::UIGraph* track = _uiPanel->gpTrack;
  if (!track) return;
  // The dots are made for the runners of the level in play.
  const auto& franks = m->franks();
  if (_dotsFor != m->players() || _dots.size() != franks.size()) {
    for (toolkit::UIGraph* d : _dots) _uiPanel->RemoveChild(d, true);
    if (_playerRim) _uiPanel->RemoveChild(_playerRim, true);
    _dots.clear();
    _playerRim = nullptr;
    _dotsFor = m->players();
    // Each dot in its runner's own colour; the player's is bigger, on a white rim.
    for (size_t i = 0; i < franks.size(); ++i) {
      auto* dot = toolkit::New<toolkit::UIGraph>();
      const bool isPlayer = franks[i] && franks[i]->velTag == runner::VelTags::PLAYER;
      const float size = isPlayer ? 22.0f : 16.0f;
      engine::Color colour(0.93f, 0.94f, 0.95f, 1);
      if (franks[i])
        if (const auto* look = franks[i]->sceneObject().GetComponent<runner::RunnerLook>()) colour = look->tint;
      dot->SetSize(size, size);
      dot->DrawEllipse(size, size, colour);
      _dots.push_back(dot);
      if (isPlayer) {
        _playerRim = toolkit::New<toolkit::UIGraph>();
        _playerRim->SetSize(30.0f, 30.0f);
        _playerRim->DrawEllipse(30.0f, 30.0f, engine::Color(1, 1, 1, 1));
      }
    }
    // The player's dot goes in last, over the others.
    for (size_t i = 0; i < franks.size(); ++i)
      if (!(franks[i] && franks[i]->velTag == runner::VelTags::PLAYER)) _uiPanel->AddChild(_dots[i]);
    if (_playerRim) _uiPanel->AddChild(_playerRim);
    for (size_t i = 0; i < franks.size(); ++i)
      if (franks[i] && franks[i]->velTag == runner::VelTags::PLAYER) _uiPanel->AddChild(_dots[i]);
  }
  for (size_t i = 0; i < franks.size(); ++i) {
    toolkit::UIGraph* dot = _dots[i];
    const runner::Vavuvirarudo* r = franks[i].Get();
    const bool shown = r && !r->hasFallen();
    dot->SetVisible(shown);
    const bool isPlayer = r && r->velTag == runner::VelTags::PLAYER;
    if (isPlayer && _playerRim) _playerRim->SetVisible(shown);
    if (!r) continue;
    const float p = m->Progress(*r);
    const float cx = track->x() + p * track->width(), cy = track->y() + track->height() * 0.5f;
    dot->SetXY(cx - dot->width() * 0.5f, cy - dot->height() * 0.5f);
    if (isPlayer && _playerRim) _playerRim->SetXY(cx - _playerRim->width() * 0.5f, cy - _playerRim->height() * 0.5f);
  }
}

void GamingWindow::Dispose() {
  if (isDisposed()) return;
  toolkit::UITimers::inst().Remove({this, kRaceView});
  _dots.clear();
  _playerRim = nullptr;
  if (Open() == this) Open() = nullptr;
  _uiPanel = nullptr;
  ui::WindowExtend::Dispose();
}

}  // namespace screens
