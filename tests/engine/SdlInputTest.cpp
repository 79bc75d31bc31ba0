// SDL events reaching engine::Input through the offscreen backend: a mouse
// drag acts as the first touch, fingers as touches, keys as keys; closing
// ends the run and minimising pauses the game until the window is back.

#include <SDL2/SDL.h>

#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/platform/SdlBackend.h"
#include "support/EngineFixture.h"
#include "support/NeedsDriver.h"
#include "support/SdlEvents.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SdlInputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BackendOptions o;
    o.kind = BackendKind::Offscreen;
    o.width = 180;
    o.height = 320;
    std::string why;
    _backend = SdlBackend::Create(o, true, &why);
    if (!_backend)
      SKIP_OR_FAIL_WITHOUT_DRIVER("No SDL video for offscreen runs here (" << why << "); input is not checked");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    _backend.reset();
    EngineTest::TearDown();
  }
  // Delivers the pushed events and runs the frame that shows them.
  bool Frame() {
    const bool open = _backend->PollEvents();
    Step();
    return open;
  }
  static void Mouse(Uint32 type, int x, int y) { testing_support::PushMouse(type, x, y); }
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  std::unique_ptr<SdlBackend> _backend;
};

TEST_F(SdlInputTest, MouseDragIsTheFirstTouchWithTheOriginAtTheBottomLeft) {
  Mouse(SDL_MOUSEBUTTONDOWN, 90, 300);
  ASSERT_TRUE(Frame());
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(90, 20));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Mouse(SDL_MOUSEMOTION, 120, 300);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 30);
  Mouse(SDL_MOUSEBUTTONUP, 120, 300);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // Moving without a button held is no touch.
  Mouse(SDL_MOUSEMOTION, 10, 10);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector2(10, 310));
}

TEST_F(SdlInputTest, FingersBecomeTouchesAndKeysBecomeKeys) {
  Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(90, 240));
  Finger(SDL_FINGERMOTION, 1234, 0.9f, 0.9f);  // a finger never seen going down is ignored
  Finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(90, 240));

  testing_support::PushKey(SDLK_ESCAPE, true);
  testing_support::PushKey(SDLK_d, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  testing_support::PushKey(SDLK_d, false);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

struct PauseLog : Behaviour {
  std::vector<bool> calls;
  void OnPause(bool paused) override { calls.push_back(paused); }
};

TEST_F(SdlInputTest, MinimisingPausesUntilRestoredAndClosingEndsTheRun) {
  auto* log = SceneObject::Create("Log")->AddComponent<PauseLog>();
  Step();
  testing_support::PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  testing_support::PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(log->calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(_engine->paused());

  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_FALSE(_backend->PollEvents());
}

TEST_F(SdlInputTest, ControllerButtonsAndStickAndUnplugging) {
  const auto button = testing_support::PushPadButton;
  const auto axis = testing_support::PushPadAxis;
  button(SDL_CONTROLLER_BUTTON_A, true);
  button(SDL_CONTROLLER_BUTTON_START, true);
  axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // only the left stick steers
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_TRUE(Input::GetButtonDown("Pause"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);  // the d-pad before the stick
  // Plugging in a device SDL does not know opens nothing and breaks nothing;
  // pulling one out lets go of what it held.
  SDL_Event d{};
  d.type = SDL_CONTROLLERDEVICEADDED;
  d.cdevice.which = 42;
  SDL_PushEvent(&d);
  d.type = SDL_CONTROLLERDEVICEREMOVED;
  SDL_PushEvent(&d);
  Frame();
  EXPECT_FALSE(Input::GetButton("Submit"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(SdlInputTest, F11AndAltEnterToggleFullScreenWithoutATap) {
  Screen::SetFullScreen(false);
  testing_support::PushKey(SDLK_RETURN, true, KMOD_LALT);
  Frame();
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_FALSE(Input::GetButton("Submit"));
  testing_support::PushKey(SDLK_F11, true);
  Frame();
  EXPECT_FALSE(Screen::fullScreen());
  testing_support::PushKey(SDLK_RETURN, true);  // Enter alone is the tap
  Frame();
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
}

TEST_F(SdlInputTest, LosingTheFocusPausesTheApplicationUntilItComesBack) {
  auto* log = SceneObject::Create("Log")->AddComponent<PauseLog>();
  Step();
  testing_support::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_TRUE(_engine->paused());
  Frame();  // frames go on: the window is still in sight
  testing_support::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  EXPECT_FALSE(_engine->paused());
  EXPECT_EQ(log->calls, (std::vector<bool>{true, false}));
}

}  // namespace
