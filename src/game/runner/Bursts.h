#pragma once
// One-shot particle bursts for the race's moments: the puff of a part
// change, the spray of a splash, confetti at the finish. Each burst is an
// object of its own; once its last particle has died it rests, hidden, until
// a later burst under the same parent takes it up again, so a moment in the
// middle of a race makes no object (and allocates nothing) while rested
// bursts are at hand. Bursts draw on a random source of their own, so the
// look of a moment never changes what the seeded race does (door choices
// draw on the engine's source).

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace engine

namespace runner {

// A burst's colours, held in the recipe itself (a recipe is made for every
// splash and puff, so it should not allocate). Up to kMax; more are dropped.
class BurstColours {
 public:
  static constexpr size_t kMax = 8;
  BurstColours() = default;
  BurstColours(std::initializer_list<engine::Color> colours) {
    for (const engine::Color& c : colours)
      if (_count < kMax) _items[_count++] = c;
  }
  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  const engine::Color& operator[](size_t i) const { return _items[i]; }

 private:
  std::array<engine::Color, kMax> _items{};
  size_t _count = 0;
};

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
  BurstColours colours{engine::Color::White()};
  // Fade to clear over the life (true), or keep the colour to the end.
  bool fade = true;
  // Paper: flat cards that start at any angle and tumble, slowed by the air
  // (see engine::ParticleSystem::drag), instead of soft dots.
  bool paper = false;
  float drag = 0.0f;
  float translucency = 0.0f;                     // see engine::ParticleSystem::cardTranslucency
  float tumbleMin = 180.0f, tumbleMax = 540.0f;  // degrees a second about each axis
};

class Bursts {
 public:
  // Emits `recipe` at a world position; the burst lives under `parent` (the
  // level, so a rebuilt level takes leftovers with it), or at the scene's
  // root without one. Answers the burst's system.
  static engine::ParticleSystem* Spawn(const BurstRecipe& recipe, const engine::Vector3& at,
                                       engine::Transform* parent = nullptr);
  // Makes `count` rested bursts under `parent` ahead of time (with the level),
  // each with room for kRestedCapacity particles.
  static void Prepare(engine::Transform* parent, int count);
  static constexpr int kRestedCapacity = 64;
  // A burst object that stays (a swimmer's trail, emitted into by hand): a
  // rested burst taken up for good where there is one, else a new object.
  static engine::ParticleSystem* Keep(const BurstRecipe& recipe, engine::Transform* parent, int capacity);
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

  // A draw from the bursts' own random sequence, which starts afresh with each
  // engine (apart from the game's random numbers, so effects never change play).
  static float Range(float lo, float hi);

 private:
  friend class BurstLife;
  static engine::SceneObject& NewBurst(engine::Transform* parent);
  // A rested burst under `parent`, taken out of the rest list (null when none).
  static engine::ParticleSystem* TakeRested(engine::Transform* parent);
  static void Rest(engine::ParticleSystem& ps);
};

// Rests its burst (hides it for the next one to take up) once the burst's
// particles are all gone; removes its object when it has no system.
class BurstLife final : public engine::Behaviour {
 protected:
  void OnLateUpdate() override;
};

}  // namespace runner
