// Float and int tweens on the engine's scaled clock.

#include "engine/Time.h"
#include "support/EngineFixture.h"
#include "tween/Tween.h"

using testing_support::EngineTest;
using tween::Ease;

namespace {

class TweenTest : public EngineTest {};

TEST_F(TweenTest, FloatTweenWaitsItsDelayThenEasesToTheEnd) {
  float value = 2.0f;
  int steps = 0, completions = 0;
  auto h = tween::To([&] { return value; }, [&](float v) { value = v; }, 12.0f, 1.0f)
               .SetDelay(0.4f)
               .SetEase(Ease::Linear)
               .OnUpdate([&] { ++steps; })
               .OnComplete([&] { ++completions; });
  value = 4.0f;  // the start is read when the delay has run out, not at creation
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(value, 4.0f);
  EXPECT_EQ(steps, 0);
  Step(1, 0.25f);  // 0.1 s past the delay
  // The range is 12 - 4 = 8. Had the start been read at creation, it would be 2 and this frame
  // would give 3.0 instead of 4.8.
  EXPECT_NEAR(value, 4.0f + 8.0f * 0.1f, 1e-4f);
  Step(3, 0.25f);
  EXPECT_NEAR(value, 4.0f + 8.0f * 0.85f, 1e-4f);
  EXPECT_EQ(completions, 0);
  // This frame ends 1.1 s past the delay, beyond the duration of 1 s, and the value stops at 12
  // without overshooting.
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(value, 12.0f);
  EXPECT_EQ(completions, 1);
  // Of the six frames, the first fell within the delay and made no update; the last one counts as
  // an update as well as a completion.
  EXPECT_EQ(steps, 5);
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // harmless once finished
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndSkipsTheCallback) {
  float value = 0;
  bool done = false;
  auto h =
      tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        done = true;
      });
  Step(2, 0.25f);
  h.Kill();
  // Enough time to reach 1 if the tween were still running; the value stays at the 0.5 it had
  // after two quarter-second frames.
  Step(4, 0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  EXPECT_FALSE(done);
  EXPECT_EQ(tween::Tweens::activeCount(), 0);

  auto k = tween::To([&] { return value; }, [&](float v) { value = v; }, 3.0f, 1.0f).OnComplete([&] { done = true; });
  // No frame has run yet: the kill itself writes the end value and calls OnComplete.
  k.Kill(true);
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, IntTimerCompletesOnScaledTime) {
  int v = 0;
  int frames = 0;
  bool done = false;
  tween::To([&] { return v; }, [&](int x) { v = x; }, 1, 0.4f).OnComplete([&] { done = true; });
  // The limit of 100 frames ends the loop when the tween never completes, so the test fails
  // instead of hanging.
  while (!done && frames < 100) {
    Step(1, 1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(v, 1);

  // Each frame now counts for half its length, so 0.4 s takes 0.4 * 60 / 0.5 = 48 frames instead
  // of 24.
  engine::Time::SetTimeScale(0.5f);
  done = false;
  frames = 0;
  tween::To([&] { return v; }, [&](int x) { v = x; }, 0, 0.4f).OnComplete([&] { done = true; });
  while (!done && frames < 100) {
    Step(1, 1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 48);
}

TEST_F(TweenTest, TweensStartedInACallbackRunFromTheNextFrame) {
  float a = 0, b = 0;
  // A duration of 0 still needs a frame to finish. The inner tween is created during that frame's
  // update and is left for the next one, so b stays 0 until then.
  tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.0f).OnComplete([&] {
    tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.0f);
  });
  Step(1);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  Step(1);
  EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(TweenTest, AFinishedTweensHandleNeverReachesTheTweenThatReusesItsStorage) {
  // Little reserved storage makes it likely that the second tween gets the slot of the first.
  tween::Tweens::Reserve(1);
  float a = 0, b = 0;
  auto first = tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.0f);
  Step(1);
  ASSERT_FLOAT_EQ(a, 1.0f);
  // Started after the first has gone, so it may run in the first's storage.
  auto second = tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  first.Kill(true);  // must not finish the second
  // Calls through a finished handle do nothing, yet can still be chained. If they reached the
  // second tween, the delay of 5 s would keep b at 0.
  first.SetDelay(5.0f).SetEase(Ease::InExpo).OnComplete([&] { b = -1; });
  Step(2, 0.25f);
  EXPECT_NEAR(b, 0.5f, 1e-5f);
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FALSE(second.IsActive());
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
  const auto& names = tween::EaseNames();
  // The position in this table is the numeric value of the curve, so names and enum values have to
  // stay in the same order.
  ASSERT_EQ(names.size(), 32u);
  EXPECT_EQ(names[static_cast<int>(Ease::OutBounce)], "OutBounce");
  for (int e = 0; e < 32; ++e) {
    EXPECT_NEAR(tween::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << names[static_cast<size_t>(e)];
    EXPECT_NEAR(tween::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << names[static_cast<size_t>(e)];
  }
  EXPECT_NEAR(tween::Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
  EXPECT_NEAR(tween::Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
  // Unset behaves like OutQuad: 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(tween::Evaluate(Ease::Unset, 0.5f), 0.75f, 1e-6f);
}

TEST(EaseTest, NamesReadInBothSpellingsAndNothingElse) {
  const struct {
    const char* name;
    // Empty means that the name was not recognised, which differs from Unset, a curve name that
    // reads like the others.
    std::optional<Ease> ease;
  } cases[] = {
      {"OutQuad", Ease::OutQuad},
      {"QuadOut", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},
      {"QuadInOut", Ease::InOutQuad},
      {"QuadIn", Ease::InQuad},
      {"SineInOut", Ease::InOutSine},
      {"BackInOut", Ease::InOutBack},
      {"InOutBounce", Ease::InOutBounce},
      {"Linear", Ease::Linear},
      {"Unset", Ease::Unset},
      {"quadout", std::nullopt},
      {"QuadOutIn", std::nullopt},
      {"InQuadOut", std::nullopt},
      {"Quad", std::nullopt},
      {"", std::nullopt},
      {"OutQuad ", std::nullopt},
  };
  // Case, stray spaces and word order all count: "QuadInOut" is read, but "QuadOutIn" and
  // "InQuadOut" are not.
  for (const auto& c : cases) EXPECT_EQ(tween::EaseFromName(c.name), c.ease) << '"' << c.name << '"';
  // Every name of the table reads back as its own curve.
  const auto& names = tween::EaseNames();
  // This also requires the names to be unique, since a repeated one could not read back as two
  // curves.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(tween::EaseFromName(names[i]), static_cast<Ease>(i)) << names[i];
}

}  // namespace
