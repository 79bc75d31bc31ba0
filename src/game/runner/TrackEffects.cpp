#include "game/runner/TrackEffects.h"

#include <span>

#include "engine/Camera.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace runner {

void FacingCamera::OnUpdate() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Transform& t = transform();
  const engine::Vector3 forward = cam->transform().forward();
  const engine::Quaternion parent = t.parent() ? t.parent()->rotation() : engine::Quaternion(1, 0, 0, 0);
  // The object's own rotation is compared as well, so a turn made by other code is corrected on
  // the next frame even when camera and parent hold still.
  if (_turned && forward == _forward && parent == _parentRotation && t.localRotation() == _localRotation) return;
  t.SetForward(forward);
  _turned = true;
  _forward = forward;
  _parentRotation = parent;
  // Read back after the turn, because the test above needs the exact value the transform holds.
  _localRotation = t.localRotation();
}

void FreeWorldMover::ReadSettings(engine::Settings& s) {
  s.Read("speed", speed);
  s.Read("direction", direction);
}

void FreeWorldMover::OnUpdate() {
  engine::Transform& t = transform();
  // The direction is not normalised, so its length scales the speed: direction (0, 0, 2) at speed
  // 1 covers 2 units per second.
  t.SetPosition(t.position() + direction * speed * engine::Time::deltaTime());
}

void CameraTrail::ReadSettings(engine::Settings& s) { s.Read("offsetZ", offsetZ); }

void CameraTrail::OnLateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Transform& t = transform();
  engine::Vector3 p = t.position();
  const float z = cam->transform().position().z + offsetZ;
  if (p.z == z) return;
  p.z = z;
  t.SetPosition(p);
}

void WorldHeightPin::ReadSettings(engine::Settings& s) { s.Read("height", height); }

// The height is applied once, at start; x and z stay as laid out.
void WorldHeightPin::OnStart() {
  engine::Vector3 p = transform().position();
  p.y = height;
  transform().SetPosition(p);
}

void ParticleEndPosFixer::ReadSettings(engine::Settings& s) {
  s.Read("objEnd", objEnd);
  s.Read("posEnd", posEnd);
  s.Read("timeDelay", timeDelay);
  ani.Read(s, "ani");
}

void ParticleEndPosFixer::OnCreate() {
  _tgtPs = sceneObject().GetComponent<engine::ParticleSystem>();
  // The end point is a world position, so the particles must be in world space too or the blend
  // would mix two frames.
  if (engine::ParticleSystem* ps = _tgtPs.Get()) ps->main.simulationSpace = engine::SimulationSpace::World;
}

void ParticleEndPosFixer::OnFixedUpdate() { FixParticles(engine::Time::fixedDeltaTime()); }

void ParticleEndPosFixer::FixParticles(float fixedDt) {
  engine::ParticleSystem* ps = _tgtPs.Get();
  // Steering only changes the picture: a run that draws none moves no particle.
  if (!ps || !ps->isPlaying() || !engine::ParticleSystem::MovesParticles()) return;
  // The particles are steered where they live: every door does this every step.
  const std::span<engine::Particle> particles = ps->particlesInPlace();
  _cntCurParticles = static_cast<int>(particles.size());
  const engine::Vector3 e = objEnd ? objEnd->transform().position() : posEnd;
  for (int i = 0; i < _cntCurParticles; ++i) {
    engine::Particle& p = particles[static_cast<size_t>(i)];
    const float L = p.startLifetime - timeDelay;
    const float r = p.remainingLifetime;
    // With no time left to home (timeDelay at least the lifetime) nothing moves.
    if (L <= 0) continue;
    const float prev = 1.0f - (r + fixedDt) / L;
    if (prev <= 0) continue;
    const float b = ani.Evaluate(prev);
    const float keep = 1.0f - b;
    const engine::Vector3 own = std::abs(keep) > 1e-5f ? (p.position - b * e) / keep : p.position;
    const float t = engine::Math::Clamp01(ani.Evaluate(1.0f - r / L));
    p.position = own + (e - own) * t;
    p.angularVelocity = engine::Vector3(0, 0, 0);
  }
}

}  // namespace runner
