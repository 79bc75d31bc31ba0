// Engine systems' frame phases: a callback may remove itself or add others
// while its phase runs.

#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class PhaseCallbackTest : public EngineTest {};

TEST_F(PhaseCallbackTest, CallbacksChangingTheListDuringAPhaseSeeASnapshot) {
  std::vector<std::string> calls;
  int self = 0;
  std::string big(64, 'x');  // a capture too large to live inside the callable
  self = _engine->AddPhaseCallback(engine::FramePhase::AfterUpdate, [&, big] {
    calls.push_back("once" + big.substr(0, 0));
    _engine->RemovePhaseCallback(self);
    _engine->AddPhaseCallback(engine::FramePhase::AfterUpdate, [&] { calls.push_back("added"); });
  });
  _engine->AddPhaseCallback(
      engine::FramePhase::AfterUpdate, [&] { calls.push_back("steady"); }, 1);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "steady"}));
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "steady", "added", "steady"}));
}

}  // namespace
