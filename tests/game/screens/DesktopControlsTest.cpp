// The desktop controls, driven the way a player drives them: SDL events
// pushed into the offscreen backend, the whole game booted on the manual
// clock. Keys and controllers steer the player's compass as a drag does,
// the tap key starts and presses next, and the pause holds the race.

#include <SDL2/SDL.h>

#include <cmath>
#include <functional>

#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/platform/SdlBackend.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/screens/GamePause.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/PreloadBinder.h"
#include "game/screens/SettleWindow.h"
#include "game/sound/SoundTool.h"
#include "support/NeedsDriver.h"
#include "support/SdlEvents.h"
#include "support/UIFixture.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIController.h"
#include "toolkit/UIText.h"

using screens::GamePause;
using screens::GamingWindow;
using screens::SettleWindow;

namespace {

constexpr int kW = 180, kH = 320;  // window points; the design is 720 x 1280

class DesktopControlsTest : public testing_support::UIGameTest {
 protected:
  void SetUp() override {
    UIGameTest::SetUp();
    engine::BackendOptions o;
    o.kind = engine::BackendKind::Offscreen;
    o.width = kW;
    o.height = kH;
    std::string why;
    _backend = engine::SdlBackend::Create(o, true, &why);
    if (!_backend) SKIP_OR_FAIL_WITHOUT_DRIVER("No SDL video for offscreen runs here (" << why << ")");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    _backend.reset();
    UIGameTest::TearDown();
  }

  // Delivers the pushed SDL events and runs the frames that see them.
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      _backend->PollEvents();
      Step();
    }
  }
  template <class F>
  bool FrameUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frame();
    return done();
  }

  static void Key(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) { testing_support::PushKey(sym, down, mod); }
  static void Press(SDL_Keycode sym) {
    Key(sym, true);
    Key(sym, false);
  }
  static void PadButton(Uint8 button, bool down) { testing_support::PushPadButton(button, down); }
  static void Stick(float x) {
    testing_support::PushPadAxis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
  }
  // Design coordinates (720 x 1280) to the window's pixels.
  static void Mouse(Uint32 type, float designX, float designY) {
    testing_support::PushMouse(type, static_cast<int>(designX * kW / 720), static_cast<int>(designY * kH / 1280));
  }
  static void WindowEvent(Uint8 event) { testing_support::PushWindowEvent(event); }
  // A click with the mouse on a pause-panel button, at its middle.
  void Click(const char* button) {
    toolkit::UIObject* b = PanelButton(button);
    ASSERT_NE(b, nullptr) << button;
    const engine::Vector2 c = b->LocalToGlobal({b->width() / 2, b->height() / 2});
    Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    Frame();
  }
  static toolkit::UIObject* PanelButton(const char* name) {
    toolkit::UIComponent* panel = GamePause::Exists() ? GamePause::inst().panel() : nullptr;
    auto* card = panel ? panel->GetChildAs<toolkit::UIComponent>("PauseCard") : nullptr;
    return card ? card->GetChild(name) : nullptr;
  }

  // Boots up to the gaming screen of the first level, waiting for its tap.
  runner::VavuvirarudoManager* Boot() {
    if (!_engine->LoadSceneNow("Preload")) return nullptr;
    if (!FrameUntil([] { return GamingWindow::inst() != nullptr; }, 150)) return nullptr;
    return runner::VavuvirarudoManager::inst();
  }
  static runner::Vavuvirarudo* Player() {
    runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
    if (!m) return nullptr;
    for (auto& r : m->franks())
      if (r && r->velTag == runner::VelTags::PLAYER) return r.Get();
    return nullptr;
  }
  static engine::Vector3 PlayerAt() { return Player()->sceneObject().transform().position(); }

  // Sideways distance the player covers while `hold` steers for `frames` frames.
  float Steered(const std::function<void(bool on)>& hold, int frames) {
    const float x0 = PlayerAt().x;
    hold(true);
    Frame(frames);
    hold(false);
    Frame(10);  // back on course
    return PlayerAt().x - x0;
  }

  std::unique_ptr<engine::SdlBackend> _backend;
};

struct SteerCase {
  const char* name;
  float side;  // +1 steers right
  std::function<void(bool on)> hold;
};

TEST_F(DesktopControlsTest, KeysAndControllerSteerTheCompassAsFarAsADragHeldAsLong) {
  runner::VavuvirarudoManager* m = Boot();
  ASSERT_NE(m, nullptr);
  Press(SDLK_SPACE);
  Frame(5);
  ASSERT_TRUE(m->raceStarted());
  ASSERT_NE(Player(), nullptr);
  // Runners keep each other at arm's length; without rivals alongside, the
  // player moves only as the input steers it.
  for (const auto& r : m->franks())
    if (r && r->velTag == runner::VelTags::AI) r->sceneObject().SetActive(false);

  const int frames = 20;
  // The finger: down at the middle, moved one frame later, lifted `frames` frames after the move.
  auto drag = [this](float side) {
    return [this, side](bool on) {
      if (on) {
        Mouse(SDL_MOUSEBUTTONDOWN, 360, 900);
        Frame();
        Mouse(SDL_MOUSEMOTION, 360 + side * 40, 900);
      } else {
        Mouse(SDL_MOUSEBUTTONUP, 360 + side * 40, 900);
      }
    };
  };
  const float dragRight = Steered(drag(+1), frames);
  ASSERT_GT(dragRight, 0.1f);
  const float dragLeft = Steered(drag(-1), frames);
  ASSERT_LT(dragLeft, -0.1f);

  const std::vector<SteerCase> cases = {
      {"Right arrow", +1, [](bool on) { Key(SDLK_RIGHT, on); }},
      {"Left arrow", -1, [](bool on) { Key(SDLK_LEFT, on); }},
      {"D", +1, [](bool on) { Key(SDLK_d, on); }},
      {"A", -1, [](bool on) { Key(SDLK_a, on); }},
      {"d-pad right", +1, [](bool on) { PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, on); }},
      {"stick half left", -1, [](bool on) { Stick(on ? -0.5f : 0.0f); }},
      {"stick full right", +1, [](bool on) { Stick(on ? 1.0f : 0.0f); }},
  };
  for (const SteerCase& c : cases) {
    // The drag spends one frame going down before it moves: the key is held from the move on.
    const float d = Steered(
        [&](bool on) {
          if (on) Frame();
          c.hold(on);
        },
        frames);
    EXPECT_NEAR(d, c.side > 0 ? dragRight : dragLeft, 1e-4f) << c.name;
  }
  // A stick resting inside its dead zone does not steer.
  EXPECT_NEAR(Steered([](bool on) { Stick(on ? 0.2f : 0.0f); }, frames), 0.0f, 1e-5f);
}

TEST_F(DesktopControlsTest, TheTapKeyStartsTheRaceAndPressesNextOnceItShows) {
  runner::VavuvirarudoManager* m = Boot();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->raceStarted());
  Press(SDLK_SPACE);
  Frame();
  EXPECT_TRUE(m->raceStarted());
  EXPECT_EQ(GamingWindow::inst()->panel()->ctrlState->selectedIndex(), 1);

  m->OnFrankEnd({});
  ASSERT_NE(SettleWindow::inst(), nullptr);
  Press(SDLK_RETURN);  // the button is not there yet
  Frame();
  EXPECT_NE(SettleWindow::inst(), nullptr);
  ASSERT_TRUE(FrameUntil([] { return SettleWindow::inst() && SettleWindow::inst()->panel()->visible(); }, 80));
  PadButton(SDL_CONTROLLER_BUTTON_A, true);
  PadButton(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_EQ(SettleWindow::inst(), nullptr);
  ASSERT_TRUE(FrameUntil([] { return GamingWindow::inst() != nullptr; }, 30));
  Frame(5);
  EXPECT_EQ(GamingWindow::inst()->panel()->lblLevel->text(), "Level 2");
  // The press that set the level up does not start its race as well.
  EXPECT_FALSE(m->raceStarted());
}

TEST_F(DesktopControlsTest, PauseFreezesTheRaceClockAndSoundUntilResumed) {
  runner::VavuvirarudoManager* m = Boot();
  ASSERT_NE(m, nullptr);
  // The screen waiting for its tap pauses too (its panel offers quit), by P
  // and by the back key, and a tap under the panel does not start the race.
  for (SDL_Keycode key : {SDLK_p, SDLK_ESCAPE}) {
    Press(key);
    Frame();
    ASSERT_TRUE(GamePause::inst().paused()) << SDL_GetKeyName(key);
    EXPECT_NE(GamePause::inst().panel(), nullptr);
    Press(SDLK_SPACE);
    Frame(3);
    EXPECT_FALSE(m->raceStarted());
    Press(key);
    Frame();
    ASSERT_FALSE(GamePause::inst().paused()) << SDL_GetKeyName(key);
  }
  Press(SDLK_SPACE);
  Frame(10);
  ASSERT_TRUE(m->raceStarted());

  Press(SDLK_ESCAPE);  // mid-race the back key pauses
  Frame();
  ASSERT_TRUE(GamePause::inst().paused());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(sound::SoundTool::inst().paused());
  const engine::Vector3 at = PlayerAt();
  const auto clock = engine::Time::time();
  Key(SDLK_RIGHT, true);  // steering and tapping reach nothing while paused
  Press(SDLK_SPACE);
  Frame(30);
  Key(SDLK_RIGHT, false);
  EXPECT_EQ(PlayerAt(), at);
  EXPECT_EQ(engine::Time::time(), clock);
  EXPECT_TRUE(GamePause::inst().paused());

  // The panel's switches are the sound tool's.
  const bool music = sound::SoundTool::inst().musicMute;
  Click("btnMusic");
  EXPECT_EQ(sound::SoundTool::inst().musicMute, !music);
  toolkit::UIText* label = nullptr;
  if (auto* b = dynamic_cast<toolkit::UIComponent*>(PanelButton("btnMusic")))
    for (toolkit::UIObject* c : b->children())
      if (auto* t = dynamic_cast<toolkit::UIText*>(c)) label = t;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), music ? "Music: on" : "Music: off");
  EXPECT_TRUE(GamePause::inst().paused());

  Click("btnResume");
  EXPECT_FALSE(GamePause::inst().paused());
  EXPECT_EQ(GamePause::inst().panel(), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(sound::SoundTool::inst().paused());
  Frame(10);
  EXPECT_GT(PlayerAt().z, at.z);
  EXPECT_GT(engine::Time::time(), clock);

  // The controller's Start pauses, the back key resumes; a slowed game stays slowed.
  engine::Time::SetTimeScale(0.5f);
  PadButton(SDL_CONTROLLER_BUTTON_START, true);
  PadButton(SDL_CONTROLLER_BUTTON_START, false);
  Frame();
  ASSERT_TRUE(GamePause::inst().paused());
  Press(SDLK_ESCAPE);
  Frame();
  EXPECT_FALSE(GamePause::inst().paused());
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(DesktopControlsTest, ThePausePanelWearsTheSettlementPanelsLook) {
  ASSERT_NE(Boot(), nullptr);
  Press(SDLK_p);
  Frame();
  ASSERT_TRUE(GamePause::inst().paused());
  const toolkit::UIComponent* panel = GamePause::inst().panel();
  const auto* card = panel ? panel->GetChildAs<toolkit::UIComponent>("PauseCard") : nullptr;
  ASSERT_NE(card, nullptr);
  const auto* back = dynamic_cast<const toolkit::UIGraph*>(card->GetChildAt(0));
  auto* settle = UI::Preload::UISettleFrame::CreateInstance();
  const auto* look = dynamic_cast<const toolkit::UIGraph*>(settle->GetChild("gpPanel"));
  ASSERT_TRUE(back && look);
  const auto same = [](const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
           std::abs(a.a - b.a) < 0.01f;
  };
  EXPECT_TRUE(same(back->fillColor, look->fillColor));
  EXPECT_TRUE(same(back->lineColor, look->lineColor));
  EXPECT_EQ(back->lineSize, look->lineSize);
  EXPECT_EQ(back->width(), look->width());
  // The title in the settlement title's colour.
  const auto* title = dynamic_cast<const toolkit::UIText*>(card->GetChildAt(1));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(same(title->style.color, settle->lblTitle->style.color));
  settle->Dispose();
}

TEST_F(DesktopControlsTest, LosingTheFocusPausesTheRaceAndComingBackLeavesThePanelUp) {
  runner::VavuvirarudoManager* m = Boot();
  ASSERT_NE(m, nullptr);
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_TRUE(_engine->paused());
  EXPECT_FALSE(GamePause::inst().paused());  // no race yet
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Press(SDLK_SPACE);
  Frame(5);
  EXPECT_FALSE(_engine->paused());
  ASSERT_TRUE(m->raceStarted());

  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_TRUE(GamePause::inst().paused());
  EXPECT_NE(GamePause::inst().panel(), nullptr);
  const engine::Vector3 at = PlayerAt();
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame(10);
  EXPECT_FALSE(_engine->paused());
  EXPECT_TRUE(GamePause::inst().paused());
  EXPECT_EQ(PlayerAt(), at);

  // Minimising pauses the same way.
  Press(SDLK_p);
  Frame();
  ASSERT_FALSE(GamePause::inst().paused());
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  Frame();
  EXPECT_TRUE(GamePause::inst().paused());
}

}  // namespace
