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

}  // namespace
