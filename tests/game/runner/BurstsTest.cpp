// One-shot bursts rest once their particles are gone and the next burst under
// the same parent takes the rested object up again; a kept burst (a trail)
// never rests.

#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "game/runner/Bursts.h"
#include "support/EngineFixture.h"

using runner::BurstRecipe;
using runner::Bursts;

namespace {

class BurstsTest : public testing_support::EngineTest {};

TEST_F(BurstsTest, AFinishedBurstRestsAndTheNextOneUnderItsParentTakesItUp) {
  engine::SceneObject* level = engine::SceneObject::Create("Level");
  engine::SceneObject* other = engine::SceneObject::Create("Other");
  BurstRecipe recipe = Bursts::Puff(engine::Color(1, 0, 0, 1));
  engine::ParticleSystem* first = Bursts::Spawn(recipe, {1, 2, 3}, &level->transform());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->particleCount(), recipe.count);
  EXPECT_TRUE(first->sceneObject().activeSelf());
  // Past every particle's life: the burst hides but stays under the level.
  Step(90);
  EXPECT_EQ(first->particleCount(), 0);
  EXPECT_FALSE(first->sceneObject().activeSelf());
  EXPECT_EQ(first->transform().parent(), &level->transform());

  // A burst elsewhere does not take it; one under the level does, at its new place.
  engine::ParticleSystem* elsewhere = Bursts::Spawn(recipe, {0, 0, 0}, &other->transform());
  EXPECT_NE(elsewhere, first);
  engine::ParticleSystem* again = Bursts::Spawn(Bursts::Splash(1.0f), {4, 5, 6}, &level->transform());
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->sceneObject().activeSelf());
  EXPECT_EQ(again->particleCount(), Bursts::Splash(1.0f).count);
  EXPECT_EQ(again->transform().position(), engine::Vector3(4, 5, 6));
  for (const engine::Particle& p : again->particles()) EXPECT_EQ(p.position, engine::Vector3(4, 5, 6));
}

TEST_F(BurstsTest, PreparedBurstsServeSpawnsAndAKeptOneNeverRests) {
  engine::SceneObject* level = engine::SceneObject::Create("Level");
  Bursts::Prepare(&level->transform(), 2);
  ASSERT_EQ(level->transform().childCount(), 2);
  engine::ParticleSystem* kept = Bursts::Keep(Bursts::Splash(0.4f), &level->transform(), 64);
  engine::ParticleSystem* spawned = Bursts::Spawn(Bursts::Puff(engine::Color::White()), {}, &level->transform());
  EXPECT_NE(kept, spawned);
  EXPECT_EQ(level->transform().childCount(), 2);  // both came from the prepared ones
  Step(90);
  EXPECT_TRUE(kept->sceneObject().activeSelf());  // empty, yet still the trail's
  EXPECT_FALSE(spawned->sceneObject().activeSelf());
  EXPECT_EQ(Bursts::Spawn(Bursts::Puff(engine::Color::White()), {}, &level->transform()), spawned);
  Step(90);
  ASSERT_FALSE(spawned->sceneObject().activeSelf());
  // A destroyed level takes its rested bursts with it; a new spawn makes a fresh one.
  engine::Destroy(level);
  Step(1);
  engine::SceneObject* next = engine::SceneObject::Create("Level");
  EXPECT_NE(Bursts::Spawn(Bursts::Puff(engine::Color::White()), {}, &next->transform()), nullptr);
  EXPECT_EQ(next->transform().childCount(), 1);
}

}  // namespace
