// Input as a frame sees it: pushed events appear at the next frame, a tap is
// never lost, and keys feed the raw axes.

#include "engine/Input.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using InputTest = EngineTest;

TEST_F(InputTest, TouchPhasesEachGetAFrameAndMovesMerge) {
  Input::PushTouch(TouchPhase::Began, {100, 200});
  Input::PushTouch(TouchPhase::Moved, {110, 200});
  Input::PushTouch(TouchPhase::Ended, {120, 200});  // same frame as the begin: shown next frame
  EXPECT_EQ(Input::touchCount(), 0);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 110);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, RestingTouchIsStationaryAndSecondFingerIgnoredWithoutMultiTouch) {
  Input::PushTouch(TouchPhase::Began, {10, 10});
  Input::PushTouch(TouchPhase::Began, {50, 50}, 1);
  Step();
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 10);
}

TEST_F(InputTest, MouseButtonsAndKeysHaveDownHeldUp) {
  Input::PushMouseButton(0, true);
  Input::PushKey(KeyCode::Escape, true);
  Input::PushKey(KeyCode::A, true);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Input::PushMouseButton(0, false);
  Input::PushKey(KeyCode::RightArrow, true);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);  // left and right cancel
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

TEST_F(InputTest, SteeringAxisRampsLikeAFingerAndLetsGoAtOnce) {
  // 60 frames a second: a held key gains 0.1 a frame.
  Input::PushKey(KeyCode::RightArrow, true);
  Step();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  Step(4);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5f);
  Step(20);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);  // capped
  // Turning to the other side starts from the middle, not from full right.
  Input::PushKey(KeyCode::RightArrow, false);
  Input::PushKey(KeyCode::A, true);
  Step();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.1f, 1e-5f);
  Input::PushKey(KeyCode::A, false);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(InputTest, StickHasADeadZoneAndTheStrongerSourceWins) {
  struct Case {
    float stick;
    float axis;
  };
  for (Case c : {Case{0.2f, 0}, Case{-0.25f, 0}, Case{0.625f, 0.5f}, Case{-1, -1}, Case{3, 1}}) {
    Input::PushPadStick(c.stick);
    Step();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.axis, 1e-5f) << c.stick;
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.axis, 1e-5f) << c.stick;
  }
  // Half a stick against a key just pressed (0.1): the stick steers.
  Input::PushPadStick(-0.625f);
  Input::PushKey(KeyCode::D, true);
  Step();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);  // raw keys come first
  // A controller going away lets go of everything it held.
  Input::PushKey(KeyCode::PadA, true);
  Step();
  Input::ReleasePad();
  Step();
  EXPECT_FALSE(Input::GetButton("Submit"));
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);  // the key alone, three frames held
}

TEST_F(InputTest, VirtualButtonsGatherKeyboardAndPad) {
  struct Case {
    KeyCode key;
    const char* button;
  };
  const Case cases[] = {{KeyCode::Space, "Submit"},  {KeyCode::Return, "Submit"}, {KeyCode::PadA, "Submit"},
                        {KeyCode::Escape, "Cancel"}, {KeyCode::PadB, "Cancel"},   {KeyCode::P, "Pause"},
                        {KeyCode::PadStart, "Pause"}};
  for (const Case& c : cases) {
    Input::PushKey(c.key, true);
    Step();
    for (const char* b : {"Submit", "Cancel", "Pause"}) {
      EXPECT_EQ(Input::GetButtonDown(b), std::string_view(b) == c.button) << static_cast<int>(c.key) << " " << b;
      EXPECT_EQ(Input::GetButton(b), std::string_view(b) == c.button) << static_cast<int>(c.key) << " " << b;
    }
    Input::PushKey(c.key, false);
    Step();
    EXPECT_FALSE(Input::GetButton(c.button));
  }
  EXPECT_FALSE(Input::GetButtonDown("NoSuchButton"));

  // A text field typing over the game: letters and Space are text, the pad still plays.
  Input::ClaimKeyboard(true);
  Input::PushKey(KeyCode::Space, true);
  Input::PushKey(KeyCode::P, true);
  Input::PushKey(KeyCode::D, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetButtonDown("Submit"));
  EXPECT_FALSE(Input::GetButton("Pause"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
  Input::PushKey(KeyCode::PadA, true);
  Input::PushKey(KeyCode::PadLeft, true);
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
}

}  // namespace
