#pragma once
// A simple CPU particle system: emits at a rate from a point or sphere shape,
// moves particles by their velocity and gravity, ages and kills them. Live
// particles can be read and written back, so behaviours can steer them. The
// drawing backend shows each particle as a camera-facing soft dot, or as a
// flat card turned by the particle's rotation (paper, leaves).

#include <span>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Particle {
  Vector3 position{0, 0, 0};  // world space, or local to the system in local simulation
  Vector3 velocity{0, 0, 0};
  Vector3 angularVelocity{0, 0, 0};  // degrees per second
  Vector3 rotation{0, 0, 0};         // degrees
  Color startColor = Color::White();
  Color color = Color::White();
  float startSize = 1.0f;
  float size = 1.0f;
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
};

enum class SimulationSpace { Local, World };

// How a particle is drawn. A dot always faces the camera and is soft at the
// edge; a card is a flat rectangle `size` wide and `size * cardAspect` tall in
// the plane its rotation turns it into, shaded by how squarely the light falls
// on it from either side (see cardTranslucency).
enum class ParticleLook { Dot, Card };

class ParticleSystem final : public Behaviour {
 public:
  struct MainSettings {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
  };
  // It keeps running in a sleeping region: the particles it emits draw from
  // the process-wide random source, and a draw skipped would change every
  // draw after it, elsewhere. Resting, it makes only those draws (see OnUpdate).
  ParticleSystem() { _restsWithRegion = false; }

  MainSettings main;
  // Particles per second while playing.
  float emissionRate = 10.0f;
  // Particles start inside this radius, moving outward from the centre
  // (along +z of the system when the radius is 0).
  float shapeRadius = 0.0f;
  // Colour over lifetime: start colour blended toward this at death.
  Color endColor = Color::White();
  bool fadeColor = false;
  ParticleLook look = ParticleLook::Dot;
  float cardAspect = 0.6f;
  // The share of the light a thin card lets through (0 to 1), so one turned
  // edge-on to the light still glows a little instead of going dark.
  float cardTranslucency = 0.0f;
  // The share of its speed a particle loses to the air each second (0: none),
  // so light things fall no faster than they flutter.
  float drag = 0.0f;

  void Play();
  void Stop();  // stops emitting; live particles finish their lives
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return _playing; }
  int particleCount() const { return static_cast<int>(_particles.size()); }
  // Copies up to `capacity` live particles into `out`; returns how many.
  int GetParticles(Particle* out, int capacity) const;
  // Replaces the first `count` live particles; particles beyond `count` are
  // removed (as writing back fewer particles means).
  void SetParticles(const Particle* in, int count);
  const std::vector<Particle>& particles() const { return _particles; }
  // The live particles to change in place: the same as reading them all out
  // and writing them all back, without the copy.
  std::span<Particle> particlesInPlace() { return _particles; }
  // Room for `count` live particles, so emitting up to that many allocates nothing.
  void Reserve(int count);
  // Advances by `dt` seconds; called every frame while the behaviour is live.
  // In a run that draws no frames (headless) the frame ages, removes and
  // emits particles as here, but moves, turns and colours none of them.
  void Simulate(float dt);
  // False in a run that draws no frames: the frame moves no particle, and
  // behaviours that only steer particles for the picture have nothing to do.
  static bool MovesParticles();

  void ReadSettings(Settings& settings) override;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  Particle MakeParticle() const;
  // The random point in the emitter's sphere a new particle starts from (the
  // draws a particle takes, with none of its making).
  Vector3 DrawStart() const;
  void Advance(float dt, bool move);
  // Ages the clock and emits what the rate gives; resting, only the draws the
  // new particles would take are made.
  void EmitFor(float dt, bool keep);
  void Move(float dt);  // ages, moves, turns and colours every particle

  std::vector<Particle> _particles;
  bool _playing = false;
  float _time = 0.0f;
  float _emitCarry = 0.0f;
};

}  // namespace engine
