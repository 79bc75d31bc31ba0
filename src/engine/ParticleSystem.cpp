#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace engine {

void ParticleSystem::ReadSettings(Settings& s) {
  s.Read("duration", main.duration);
  s.Read("loop", main.loop);
  s.Read("playOnAwake", main.playOnAwake);
  s.Read("startLifetime", main.startLifetime);
  s.Read("startSpeed", main.startSpeed);
  s.Read("startSize", main.startSize);
  s.Read("startColor", main.startColor);
  s.Read("gravityModifier", main.gravityModifier);
  s.Read("maxParticles", main.maxParticles);
  s.Read("simulationSpace", main.simulationSpace, {"Local", "World"});
  s.Read("emissionRate", emissionRate);
  s.Read("shapeRadius", shapeRadius);
  s.Read("endColor", endColor);
  s.Read("fadeColor", fadeColor);
  s.Read("look", look, {"Dot", "Card"});
  s.Read("cardAspect", cardAspect);
  s.Read("cardTranslucency", cardTranslucency);
  cardTranslucency = Math::Clamp01(cardTranslucency);
  s.Read("drag", drag);
  drag = std::max(0.0f, drag);
  main.maxParticles = std::max(0, main.maxParticles);
  // Every particle lives its start lifetime, so a steady emitter holds about
  // rate x lifetime at once: room for that now, so a system that first plays
  // mid-race does not grow its storage then.
  if (emissionRate > 0 && main.startLifetime > 0)
    Reserve(static_cast<int>(std::min(static_cast<double>(main.maxParticles),
                                      std::ceil(static_cast<double>(emissionRate) * main.startLifetime) + 2.0)));
}

void ParticleSystem::Reserve(int count) {
  if (count > 0) _particles.reserve(static_cast<size_t>(count));
}

void ParticleSystem::OnEnable() {
  // The clock test keeps a system that has already run, then stopped or finished, from restarting
  // when it is enabled again.
  if (main.playOnAwake && !_playing && _time == 0.0f) Play();
}

void ParticleSystem::Play() {
  if (!_playing) _time = 0.0f;
  _playing = true;
}

void ParticleSystem::Stop() { _playing = false; }

void ParticleSystem::Clear() { _particles.clear(); }

Vector3 ParticleSystem::DrawStart() const {
  Vector3 v;
  do {
    v = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
  } while (glm::dot(v, v) > 1.0f || glm::dot(v, v) < 1e-6f);
  return v;
}

Particle ParticleSystem::MakeParticle() const {
  Particle p;
  Vector3 dir(0, 0, 1);
  Vector3 offset(0);
  if (shapeRadius > 0) {
    // A random point in the sphere; particles fly outward from the centre.
    const Vector3 v = DrawStart();
    offset = v * shapeRadius;
    dir = glm::normalize(v);
  }
  if (main.simulationSpace == SimulationSpace::World) {
    const Transform& t = transform();
    p.position = t.TransformPoint(offset);
    p.velocity = t.TransformDirection(dir) * main.startSpeed;
  } else {
    p.position = offset;
    p.velocity = dir * main.startSpeed;
  }
  p.startColor = p.color = main.startColor;
  p.startSize = p.size = main.startSize;
  p.startLifetime = p.remainingLifetime = std::max(main.startLifetime, 1e-4f);
  return p;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < main.maxParticles; ++i)
    _particles.push_back(MakeParticle());
}

int ParticleSystem::GetParticles(Particle* out, int capacity) const {
  const int n = std::min(capacity, particleCount());
  std::copy_n(_particles.begin(), std::max(0, n), out);
  return std::max(0, n);
}

void ParticleSystem::SetParticles(const Particle* in, int count) {
  // Writing back can shrink the list but never grow it.
  count = std::clamp(count, 0, particleCount());
  std::copy_n(in, count, _particles.begin());
  _particles.resize(static_cast<size_t>(count));
}

void ParticleSystem::Simulate(float dt) { Advance(dt, true); }

void ParticleSystem::Advance(float dt, bool move) {
  if (dt <= 0) return;
  if (!move) {
    for (auto& p : _particles) p.remainingLifetime -= dt;
  } else {
    Move(dt);
  }
  std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });
  EmitFor(dt, true);
}

void ParticleSystem::EmitFor(float dt, bool keep) {
  if (!_playing) return;
  _time += dt;
  if (!main.loop && _time >= main.duration) {
    _playing = false;
    return;
  }
  _emitCarry += emissionRate * dt;
  const int n = static_cast<int>(_emitCarry);
  _emitCarry -= static_cast<float>(n);
  if (keep) {
    Emit(n);
    return;
  }
  // Only the draws: a point source takes none.
  if (shapeRadius > 0)
    for (int i = 0; i < n; ++i) (void)DrawStart();
}

void ParticleSystem::Move(float dt) {
  const Vector3 gravity(0, -9.81f * main.gravityModifier, 0);
  // Applied as a division, which stays stable however long the step.
  const float keep = 1.0f / (1.0f + drag * dt);
  for (auto& p : _particles) {
    p.remainingLifetime -= dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    if (fadeColor) {
      const float k = 1.0f - Math::Clamp01(p.remainingLifetime / p.startLifetime);
      p.color =
          Color(p.startColor.r + (endColor.r - p.startColor.r) * k, p.startColor.g + (endColor.g - p.startColor.g) * k,
                p.startColor.b + (endColor.b - p.startColor.b) * k, p.startColor.a + (endColor.a - p.startColor.a) * k);
    }
  }
}

// Where no frame is drawn nothing shows where a particle is or what colour it
// has: those are left as they are. Its life is kept to the step, as what
// counts the particles, and the draws of new ones from the random source, go
// on exactly as when drawn.
bool ParticleSystem::MovesParticles() { return Engine::Current().drawsFrames(); }

void ParticleSystem::OnUpdate() {
  const float dt = Time::deltaTime();
  // In a sleeping region nothing sees its particles: they are left as they
  // are, and it only makes the draws its emission would make. That is exact
  // while its limit cannot be reached, the particles it holds and those a
  // lifetime's emission adds staying below it.
  if (resting() && dt > 0 &&
      static_cast<double>(particleCount()) + static_cast<double>(emissionRate) * std::max(main.startLifetime, 1e-4f) +
              2.0 <
          static_cast<double>(main.maxParticles)) {
    EmitFor(dt, false);
    return;
  }
  Advance(dt, MovesParticles());
}

}  // namespace engine
