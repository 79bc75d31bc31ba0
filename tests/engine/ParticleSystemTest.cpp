// Particles in runs that draw and in runs that draw nothing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

class NothingDrawn final : public Platform {
 public:
  bool PollEvents() override { return true; }
  bool drawing() const override { return false; }
  const char* Name() const override { return "nothing drawn"; }
};

struct Played {
  std::vector<int> counts;  // live particles after each frame
  std::vector<Vector3> positions;
  float nextRandom = 0;
};

class ParticleSystemTest : public testing_support::EngineTest {
 protected:
  // A sphere emitter (each new particle draws from the random source) with
  // gravity, played for a second and a half, then left to die out.
  Played Play() {
    auto* ps = SceneObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->transform().SetPosition({1, 2, 3});
    ps->shapeRadius = 0.5f;
    ps->emissionRate = 70;
    ps->main.startLifetime = 0.4f;
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = SimulationSpace::World;
    ps->main.loop = false;
    ps->main.duration = 1.5f;
    ps->fadeColor = true;
    ps->endColor = Color(1, 1, 1, 0);
    ps->Play();
    Played run;
    for (int i = 0; i < 120; ++i) {
      Step();
      run.counts.push_back(ps->particleCount());
      if (i == 30)
        for (const Particle& p : ps->particles()) run.positions.push_back(p.position);
    }
    run.nextRandom = Random::value();
    return run;
  }
};

TEST_F(ParticleSystemTest, ARunThatDrawsNothingKeepsEveryLifeAndRandomDrawButMovesNoParticle) {
  EXPECT_TRUE(ParticleSystem::MovesParticles());
  const Played drawn = Play();

  RestartEngine();  // the same seed again
  NothingDrawn platform;
  _engine->SetPlatform(&platform);
  EXPECT_FALSE(ParticleSystem::MovesParticles());
  const Played headless = Play();
  _engine->SetPlatform(nullptr);

  // The same particles live and die frame by frame, and what follows draws
  // the same numbers from the random source.
  EXPECT_EQ(headless.counts, drawn.counts);
  EXPECT_EQ(headless.counts.back(), 0);
  EXPECT_EQ(headless.nextRandom, drawn.nextRandom);
  // Drawn, particles fall; undrawn, each stays where it was made, within the
  // emitter's sphere.
  ASSERT_EQ(headless.positions.size(), drawn.positions.size());
  ASSERT_FALSE(drawn.positions.empty());
  int moved = 0;
  for (size_t i = 0; i < drawn.positions.size(); ++i) {
    EXPECT_LE(glm::length(headless.positions[i] - Vector3(1, 2, 3)), 0.5f + 1e-5f);
    moved += headless.positions[i] != drawn.positions[i];
  }
  EXPECT_GT(moved, 0);
}

TEST_F(ParticleSystemTest, DragHoldsAFallToTheSpeedWhereTheAirMatchesGravity) {
  struct Case {
    float drag;
    float speedAfterFiveSeconds;  // straight down
  };
  // Without drag the fall gains 9.81 m/s every second; with it the fall
  // settles where gravity and drag balance (9.81 / drag).
  for (const Case c : {Case{0.0f, 5 * 9.81f}, Case{2.0f, 9.81f / 2}, Case{4.0f, 9.81f / 4}}) {
    auto* ps = SceneObject::Create("Paper")->AddComponent<ParticleSystem>();
    ps->emissionRate = 0;
    ps->main.gravityModifier = 1;
    ps->main.startLifetime = 100;
    ps->drag = c.drag;
    ps->Emit(1);
    ps->particlesInPlace()[0].velocity = {0, 0, 0};
    for (int i = 0; i < 300; ++i) ps->Simulate(1.0f / 60.0f);
    EXPECT_NEAR(-ps->particles()[0].velocity.y, c.speedAfterFiveSeconds, c.speedAfterFiveSeconds * 0.01f)
        << "drag " << c.drag;
  }
}

}  // namespace
