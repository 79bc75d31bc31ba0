#pragma once
// One-shot particle bursts for the race's moments: the puff of a part
// change, the spray of a splash, confetti at the finish. Each burst is an
// object of its own that removes itself once its last particle has died.
// Bursts draw on a random source of their own, so the look of a moment
// never changes what the seeded race does (door choices draw on the
// engine's source).

#include <cstdint>
#include <random>
#include <vector>

#include "engine/ClassState.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace engine

namespace runner {

struct BurstRecipe {
  int count = 20;
  // Speeds are drawn from [speedMin, speedMax] in a cone of `spread` degrees around `up`.
  float speedMin = 2.0f, speedMax = 4.0f;
  float spread = 60.0f;
  engine::Vector3 up{0, 1, 0};
  float size = 0.25f;
  float lifetime = 0.6f;
  float gravity = 0.6f;  // factor on the world's gravity
  // Particles take one of these colours, fading out toward the end of their life.
  std::vector<engine::Color> colours{engine::Color::White()};
  // Fade to clear over the life (true), or keep the colour to the end.
  bool fade = true;
};

class Bursts {
 public:
  // Emits `recipe` at a world position; the burst lives under `parent` (the
  // level, so a rebuilt level takes leftovers with it), or at the scene's
  // root without one. Answers the burst's system.
  static engine::ParticleSystem* Spawn(const BurstRecipe& recipe, const engine::Vector3& at,
                                       engine::Transform* parent = nullptr);
  // A system for particles of `recipe` emitted later, `capacity` at most at once.
  static engine::ParticleSystem* MakeSystem(engine::SceneObject& o, const BurstRecipe& recipe, int capacity);
  // Adds the particles of `recipe` to `ps`, all starting at `at`.
  static void Emit(engine::ParticleSystem& ps, const BurstRecipe& recipe, const engine::Vector3& at);
  // The part-change puff in a part's colour.
  static BurstRecipe Puff(const engine::Color& colour);
  // Water thrown up where a runner enters or swims (`strength` 1 for a full splash).
  static BurstRecipe Splash(float strength);
  // Paper in many colours thrown up at the finish.
  static BurstRecipe Confetti();

  static inline engine::ClassField<std::minstd_rand> rng{std::minstd_rand(0x5eed)};
  static float Range(float lo, float hi);
};

// Removes its object once the burst's particles are all gone.
class BurstLife final : public engine::Behaviour {
 protected:
  void OnLateUpdate() override;
};

}  // namespace runner
