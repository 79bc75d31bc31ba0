#include "game/screens/GamePause.h"

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/localisation/GameText.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/screens/GamingWindow.h"
#include "game/sound/SoundTool.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

namespace screens {

namespace {
// The session's pause behaviour (made on first use).
struct GamePauseState {
  engine::Ref<GamePause> live;
};
engine::Ref<GamePause>& Live() { return engine::Context::Current().Get<GamePauseState>().live; }

const engine::Color kShade{0.05f, 0.06f, 0.10f, 0.62f};
// The look of the settlement and fail panels (the Preload package): a navy
// card with a yellow rim and a yellow title, buttons standing on a darker
// shadow of their own colour.
const engine::Color kCard{0.118f, 0.165f, 0.220f, 0.90f};
const engine::Color kRim{1.0f, 0.835f, 0.310f, 1.0f};
const engine::Color kTitle = kRim;
const engine::Color kButton{0.161f, 0.714f, 0.965f, 1.0f};
const engine::Color kButtonShadow{0.004f, 0.341f, 0.608f, 1.0f};
const engine::Color kQuitButton{1.0f, 0.439f, 0.263f, 1.0f};
const engine::Color kQuitShadow{0.749f, 0.212f, 0.047f, 1.0f};
constexpr float kCardW = 600, kButtonW = 500, kButtonH = 110, kShadowH = 12, kGap = 30, kRimSize = 6;

void Rect(toolkit::UIComponent* parent, float x, float y, float w, float h, engine::Color fill, float rim = 0,
          engine::Color rimColour = engine::Color::Black()) {
  auto* g = toolkit::New<toolkit::UIGraph>();
  g->SetXY(x, y);
  g->SetSize(w, h);
  g->DrawRect(w, h, rim, rimColour, fill);
  parent->AddChild(g);
}

toolkit::UIText* Label(toolkit::UIComponent* parent, const std::string& text, float size, float y, float w,
                       engine::Color color) {
  auto* t = toolkit::New<toolkit::UIText>();
  t->autoSize = toolkit::AutoSizeType::None;
  t->align = toolkit::AlignType::Center;
  t->style.size = size;
  t->style.color = color;
  t->style.bold = true;
  t->SetXY(0, y);
  t->SetSize(w, size * 1.5f);
  t->ApplyStyle();
  t->SetText(text);
  t->SetTouchable(false);
  parent->AddChild(t);
  return t;
}

toolkit::UIText* Button(toolkit::UIComponent* card, const char* name, const std::string& text, float y,
                        engine::Color fill, engine::Color shadow, std::function<void()> onClick) {
  auto* b = toolkit::New<toolkit::UIButton>();
  b->ConstructFromResource();
  b->name = name;
  b->SetXY((kCardW - kButtonW) / 2, y);
  b->SetSize(kButtonW, kButtonH + kShadowH);
  b->opaque = true;
  Rect(b, 0, kShadowH, kButtonW, kButtonH, shadow);
  Rect(b, 0, 0, kButtonW, kButtonH, fill);
  toolkit::UIText* label = Label(b, text, 44, (kButtonH - 44) / 2 - 6, kButtonW, engine::Color::White());
  b->onClick.Add([onClick = std::move(onClick)](toolkit::EventContext& ctx) {
    ctx.StopPropagation();
    onClick();
  });
  card->AddChild(b);
  return label;
}
}  // namespace

GamePause& GamePause::inst() {
  if (GamePause* p = Live().Get()) return *p;
  engine::SceneObject* obj = engine::SceneObject::Create("GamePause");
  engine::Scenes::KeepAlive(*obj);
  Live() = engine::Ref<GamePause>(obj->AddComponent<GamePause>());
  return *Live().Get();
}

bool GamePause::Exists() { return Live().Get() != nullptr; }

bool GamePause::RaceRunning() {
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  return GamingWindow::inst() != nullptr && m && m->raceStarted() && !m->levelEnded();
}

bool GamePause::CanPause() {
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  return GamingWindow::inst() != nullptr && m && !m->levelEnded();
}

bool GamePause::Pause() {
  if (_paused || !CanPause()) return false;
  _paused = true;
  _savedTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  sound::SoundTool::inst().SetPaused(true);
  BuildPanel();
  return true;
}

void GamePause::Resume() {
  if (!_paused) return;
  _paused = false;
  // A pause always gives back the speed it found (a slowed game stays slowed).
  engine::Time::SetTimeScale(_savedTimeScale);
  // Resume also runs from OnDestroy, when the sound tool may be gone already, hence the check.
  if (sound::SoundTool::Exists()) sound::SoundTool::inst().SetPaused(false);
  RemovePanel();
}

void GamePause::OnUpdate() {
  using engine::Input;
  if (!_paused) {
    // The back key pauses only where nothing is open over the gaming screen
    // (an open window takes it to close itself).
    const bool back = Input::GetButtonDown("Cancel") && toolkit::UIRoot::Exists() && GamingWindow::inst() != nullptr &&
                      toolkit::UIRoot::inst().GetTopWindow() == GamingWindow::inst();
    if ((Input::GetButtonDown("Pause") || back) && Pause()) {
      Input::UseKey(engine::KeyCode::Escape);
      Input::UseKey(engine::KeyCode::PadB);
    }
    return;
  }
  // The gaming screen went away under the pause (a level jump from the console): nothing to hold.
  if (!CanPause()) {
    Resume();
    return;
  }
  if (Input::GetButtonDown("Pause") || Input::GetButtonDown("Cancel")) {
    // The back key is spent on the panel; nothing behind it sees it too.
    Input::UseKey(engine::KeyCode::Escape);
    Input::UseKey(engine::KeyCode::PadB);
    Resume();
  }
}

void GamePause::OnPause(bool paused) {
  // Coming back does not resume: the player finds the panel and carries on when ready.
  // Before the tap nothing moves, so losing the focus there leaves the screen as it is.
  if (paused && RaceRunning()) Pause();
}

void GamePause::OnDestroy() {
  Resume();
  if (Live().Get() == this) Live() = engine::Ref<GamePause>();
}

void GamePause::BuildPanel() {
  if (_panel) return;
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  const float w = root.width(), h = root.height();
  auto* panel = toolkit::New<toolkit::UIComponent>();
  panel->name = "PausePanel";
  panel->SetSize(w, h);
  panel->opaque = true;  // the race below gets no taps while paused
  Rect(panel, 0, 0, w, h, kShade);

  constexpr float kTop = 170, kBottom = 40;
  const float cardH = kTop + 4 * (kButtonH + kShadowH) + 3 * kGap + kBottom;
  auto* card = toolkit::New<toolkit::UIComponent>();
  card->name = "PauseCard";
  card->SetXY((w - kCardW) / 2, (h - cardH) / 2);
  card->SetSize(kCardW, cardH);
  card->opaque = true;
  Rect(card, 0, 0, kCardW, cardH, kCard, kRimSize, kRim);
  Label(card, localisation::GameText::UI_16(), 64, 50, kCardW, kTitle);
  float y = kTop;
  Button(card, "btnResume", localisation::GameText::UI_17(), y, kButton, kButtonShadow, [this] { Resume(); });
  y += kButtonH + kShadowH + kGap;
  _lblMusic = engine::Ref<toolkit::UIText>(Button(card, "btnMusic", "", y, kButton, kButtonShadow, [this] {
    sound::SoundTool::inst().SwitchMusicMute();
    RefreshSwitches();
  }));
  y += kButtonH + kShadowH + kGap;
  _lblSound = engine::Ref<toolkit::UIText>(Button(card, "btnSound", "", y, kButton, kButtonShadow, [this] {
    sound::SoundTool::inst().SwitchSfxMute();
    RefreshSwitches();
  }));
  y += kButtonH + kShadowH + kGap;
  Button(card, "btnQuit", localisation::GameText::UI_22(), y, kQuitButton, kQuitShadow,
         [] { engine::Application::Quit(); });
  panel->AddChild(card);
  root.AddChild(panel);
  _panel = engine::Ref<toolkit::UIComponent>(panel);
  RefreshSwitches();
}

void GamePause::RefreshSwitches() {
  const sound::SoundTool& s = sound::SoundTool::inst();
  if (toolkit::UIText* t = _lblMusic.Get())
    t->SetText(s.musicMute ? localisation::GameText::UI_19() : localisation::GameText::UI_18());
  if (toolkit::UIText* t = _lblSound.Get())
    t->SetText(s.sfxMute ? localisation::GameText::UI_21() : localisation::GameText::UI_20());
}

void GamePause::RemovePanel() {
  if (toolkit::UIComponent* p = _panel.Get()) p->Dispose();
  // Emptying the reference lets the guard at the top of BuildPanel pass on the next pause.
  _panel = engine::Ref<toolkit::UIComponent>();
  _lblMusic = engine::Ref<toolkit::UIText>();
  _lblSound = engine::Ref<toolkit::UIText>();
}

}  // namespace screens
