#pragma once
// Tests of the window framework and the screens: a headless engine with the
// frame's and the UI's process-wide tables reset before and after each test.

#include "support/EngineFixture.h"

namespace testing_support {

class UIGameTest : public EngineTest {
 protected:
  void SetUp() override { EngineTest::SetUp(); }
  void TearDown() override { EngineTest::TearDown(); }
};

}  // namespace testing_support
