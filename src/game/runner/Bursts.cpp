#include "game/runner/Bursts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"

namespace runner {

namespace {
// The session's random sequence of bursts, and the systems of finished
// bursts, hidden; a destroyed one reads as null and is dropped.
struct BurstsState {
  std::minstd_rand rng{0x5eed};
  std::vector<engine::Ref<engine::ParticleSystem>> rested;
};
BurstsState& S() { return engine::Context::Current().Get<BurstsState>(); }
}  // namespace

float Bursts::Range(float lo, float hi) {
  std::uniform_real_distribution<float> d(lo, hi);
  return d(S().rng);
}

// The caller has to add a particle system before the next late update, or BurstLife destroys the
// object.
engine::SceneObject& Bursts::NewBurst(engine::Transform* parent) {
  engine::SceneObject* o = engine::SceneObject::Create("Burst", parent);
  o->AddComponent<BurstLife>();
  return *o;
}

engine::ParticleSystem* Bursts::TakeRested(engine::Transform* parent) {
  auto& rested = S().rested;
  for (size_t i = rested.size(); i-- > 0;) {
    engine::ParticleSystem* ps = rested[i].Get();
    if (ps && ps->transform().parent() != parent) continue;
    rested.erase(rested.begin() + static_cast<std::ptrdiff_t>(i));
    if (ps) return ps;
  }
  return nullptr;
}

void Bursts::Rest(engine::ParticleSystem& ps) {
  ps.sceneObject().SetActive(false);
  S().rested.push_back(&ps);
}

void Bursts::Prepare(engine::Transform* parent, int count) {
  // Bursts of a level that is gone went with it.
  std::erase_if(S().rested, [](const engine::Ref<engine::ParticleSystem>& r) { return !r; });
  S().rested.reserve(S().rested.size() + static_cast<size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& o = NewBurst(parent);
    engine::ParticleSystem* ps = MakeSystem(o, BurstRecipe{}, kRestedCapacity);
    ps->Reserve(kRestedCapacity);
    Rest(*ps);
  }
}

engine::ParticleSystem* Bursts::Keep(const BurstRecipe& recipe, engine::Transform* parent, int capacity) {
  engine::ParticleSystem* ps = TakeRested(parent);
  // Built without BurstLife, so it is neither rested nor destroyed when it runs empty.
  if (!ps) return MakeSystem(*engine::SceneObject::Create("Burst", parent), recipe, capacity);
  // It never rests again, so no later burst takes it up while it is in use.
  if (auto* life = ps->sceneObject().GetComponent<BurstLife>()) life->SetEnabled(false);
  ps->sceneObject().SetActive(true);
  return MakeSystem(ps->sceneObject(), recipe, capacity);
}

// The returned system goes back to the list when its particles are gone and may then serve another
// burst, so callers should not hold on to it.
engine::ParticleSystem* Bursts::Spawn(const BurstRecipe& recipe, const engine::Vector3& at, engine::Transform* parent) {
  engine::ParticleSystem* ps = TakeRested(parent);
  if (ps) {
    ps->sceneObject().SetActive(true);
    ps->transform().SetPosition(at);
    MakeSystem(ps->sceneObject(), recipe, recipe.count);
  } else {
    engine::SceneObject& o = NewBurst(parent);
    o.transform().SetPosition(at);
    ps = MakeSystem(o, recipe, recipe.count);
  }
  Emit(*ps, recipe, at);
  return ps;
}

engine::ParticleSystem* Bursts::MakeSystem(engine::SceneObject& o, const BurstRecipe& recipe, int capacity) {
  auto* ps = o.GetComponent<engine::ParticleSystem>();
  if (!ps) ps = o.AddComponent<engine::ParticleSystem>();
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  // Adding the system played it (as systems play on waking); a burst emits
  // only by hand, and rests once its particles are gone.
  ps->Stop();
  ps->main.simulationSpace = engine::SimulationSpace::World;
  ps->main.maxParticles = capacity;
  ps->main.startLifetime = recipe.lifetime;
  ps->main.startSize = recipe.size;
  ps->main.gravityModifier = recipe.gravity;
  ps->main.startSpeed = 0;
  // No shape radius: the system's own spread would draw on the engine's random source.
  ps->shapeRadius = 0;
  ps->emissionRate = 0;
  ps->fadeColor = recipe.fade;
  ps->look = recipe.paper ? engine::ParticleLook::Card : engine::ParticleLook::Dot;
  ps->drag = recipe.drag;
  ps->cardTranslucency = recipe.translucency;
  // The fade keeps each particle's own colour: only its alpha goes.
  ps->endColor = engine::Color(1, 1, 1, 0);
  ps->Reserve(capacity);
  return ps;
}

void Bursts::Emit(engine::ParticleSystem& ps, const BurstRecipe& recipe, const engine::Vector3& at) {
  const int before = ps.particleCount();
  ps.Emit(recipe.count);
  // Directions in a cone around `up`: a tilt off the axis and a turn about it.
  const engine::Vector3 up = glm::normalize(recipe.up);
  const engine::Vector3 side =
      glm::normalize(std::abs(up.y) < 0.9f ? glm::cross(up, engine::Vector3(0, 1, 0)) : glm::cross(up, {1, 0, 0}));
  const engine::Vector3 side2 = glm::cross(up, side);
  const std::span<engine::Particle> parts = ps.particlesInPlace();
  const int n = static_cast<int>(parts.size());
  const float maxTilt = recipe.spread * std::numbers::pi_v<float> / 180.0f;
  for (int i = before; i < n; ++i) {
    engine::Particle& p = parts[static_cast<size_t>(i)];
    const float tilt = Range(0.0f, maxTilt), turn = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const engine::Vector3 dir = up * std::cos(tilt) + (side * std::cos(turn) + side2 * std::sin(turn)) * std::sin(tilt);
    p.position = at;
    p.velocity = dir * Range(recipe.speedMin, recipe.speedMax);
    const engine::Color c = recipe.colours.empty()
                                ? engine::Color::White()
                                : recipe.colours[static_cast<size_t>(i - before) % recipe.colours.size()];
    p.startColor = p.color = c;
    p.startSize = p.size = recipe.size * Range(0.7f, 1.3f);
    // Lives a little apart, so a burst thins out instead of vanishing at once.
    p.startLifetime = p.remainingLifetime = recipe.lifetime * Range(0.75f, 1.25f);
    if (recipe.paper) {
      p.rotation = {Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f)};
      for (int axis = 0; axis < 3; ++axis)
        p.angularVelocity[axis] = Range(recipe.tumbleMin, recipe.tumbleMax) * (Range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
    }
  }
}

BurstRecipe Bursts::Puff(const engine::Color& colour) {
  BurstRecipe s;
  s.count = 36;
  s.speedMin = 3.0f;
  s.speedMax = 5.5f;
  s.spread = 95.0f;
  s.size = 0.42f;
  s.lifetime = 0.6f;
  s.gravity = 0.3f;
  // Mixes 40 percent white into the colour: a channel of 0.5 becomes 0.7, and 0 becomes 0.4.
  const engine::Color light(std::min(1.0f, colour.r * 0.6f + 0.4f), std::min(1.0f, colour.g * 0.6f + 0.4f),
                            std::min(1.0f, colour.b * 0.6f + 0.4f), 1.0f);
  s.colours = {engine::Color(colour.r, colour.g, colour.b, 1.0f), light};
  return s;
}

BurstRecipe Bursts::Splash(float strength) {
  BurstRecipe s;
  // At strength 0.5 this gives 11 particles; at 0.1 the rounded 2 is raised to 3, so a weak splash
  // still shows.
  s.count = std::max(3, static_cast<int>(std::lround(22 * strength)));
  s.speedMin = 1.5f + 1.5f * strength;
  s.speedMax = 2.5f + 3.0f * strength;
  s.spread = 35.0f;
  s.size = 0.18f + 0.14f * strength;
  s.lifetime = 0.5f + 0.3f * strength;
  s.gravity = 1.0f;
  s.colours = {engine::Color(1, 1, 1, 0.95f), engine::Color(0.75f, 0.9f, 1.0f, 0.9f)};
  return s;
}

BurstRecipe Bursts::Confetti() {
  BurstRecipe s;
  s.count = 60;
  // Thrown high, then held by the air to flutter down at about 3 m/s.
  s.speedMin = 8.0f;
  s.speedMax = 14.0f;
  s.spread = 30.0f;
  s.size = 0.34f;
  s.lifetime = 3.2f;
  s.gravity = 0.45f;
  s.fade = false;
  s.paper = true;
  s.drag = 1.4f;
  s.translucency = 0.4f;
  s.colours = {{1.0f, 0.32f, 0.32f, 1},  {1.0f, 0.84f, 0.31f, 1},  {0.31f, 0.76f, 0.97f, 1},
               {0.41f, 0.94f, 0.68f, 1}, {0.88f, 0.25f, 0.98f, 1}, {1.0f, 0.67f, 0.25f, 1}};
  return s;
}

// Spawn emits in the same call that activates the burst, so a fresh one already has particles when
// this check runs.
void BurstLife::OnLateUpdate() {
  auto* ps = sceneObject().GetComponent<engine::ParticleSystem>();
  if (!ps)
    engine::Destroy(&sceneObject());
  else if (ps->particleCount() == 0 && !ps->isPlaying())
    Bursts::Rest(*ps);
}

}  // namespace runner
