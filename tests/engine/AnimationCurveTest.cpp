/*
 * Checks keyframe curves and damped smoothing against values worked out by hand. The curve tests
 * cover interpolation and key order; the smoothing tests cover one exact step, then settling over
 * many.
 */
#include <gtest/gtest.h>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, HermiteBetweenKeysAndClampedOutside) {
  const AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
  struct Case {
    float t, expect;
  };
  for (auto c : std::vector<Case>{{-1, 0}, {0, 0}, {0.5f, 1}, {1, 2}, {2, 4}, {3, 4}})
    EXPECT_NEAR(lin.Evaluate(c.t), c.expect, 1e-5f) << c.t;
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // flat start
  // Keyed tangents are honoured: a steep out-tangent overshoots early.
  const AnimationCurve steep({Keyframe{0, 0, 0, 4}, Keyframe{1, 1, 0, 0}});
  // The Hermite form gives 4 * 0.140625 + 0.15625, about 0.72, here; with flat tangents it would
  // be about 0.16.
  EXPECT_GT(steep.Evaluate(0.25f), 0.5f);
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
}

TEST(AnimationCurve, KeysStaySortedAndReplaceAtEqualTime) {
  AnimationCurve c;
  c.AddKey({1, 5});
  c.AddKey({0, 1});
  c.AddKey({1, 7});
  // Three adds leave two keys, as the second key at time 1 replaces the first. The assert guards
  // the indexing below.
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.keys()[1].value, 7);
}

TEST(SmoothDamp, MatchesTheCriticallyDampedStep) {
  // One step by hand: omega = 2 / T, x = omega dt, the cubic approximation of e^-x.
  float v = 0;
  const float T = 0.1f, dt = 1.0f / 60;
  const float got = engine::Math::SmoothDamp(0, 10, v, T, dt);
  const float omega = 2 / T, x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = -10, temp = (omega * change) * dt;
  // Here omega is 20, x is 1/3 and e about 0.717, so the position is near 0.44 and the speed near
  // 47.8.
  EXPECT_NEAR(got, 10 + (change + temp) * e, 1e-4f);
  EXPECT_NEAR(v, (-omega * temp) * e, 1e-3f);
  // It settles without overshoot.
  float pos = 0;
  // The single step above left a speed in v, so the run starts again from rest.
  v = 0;
  for (int i = 0; i < 120; ++i) {
    pos = engine::Math::SmoothDamp(pos, 10, v, T, dt);
    EXPECT_LE(pos, 10.0f);
  }
  EXPECT_NEAR(pos, 10.0f, 1e-3f);
}

TEST(SmoothDamp, AngleTakesTheShortWayRound) {
  float v = 0;
  float a = 350;
  for (int i = 0; i < 120; ++i) a = engine::Math::SmoothDampAngle(a, 10, v, 0.1f, 1.0f / 60);
  // The result is not wrapped to 10: it runs on past 360.
  EXPECT_NEAR(a, 370.0f, 1e-2f);  // 20 degrees forward, not 340 back
}
