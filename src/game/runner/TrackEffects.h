#pragma once
// Small staging behaviours used inside level layouts: a billboard that faces
// the camera, a constant-velocity mover, a piece kept at a world height, and
// particles homing on an end point.

#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"

namespace runner {

class FacingCamera final : public engine::Behaviour {
 protected:
  void OnUpdate() override;

 private:
  // What the rotation was last set from, and to: while the camera's
  // direction and the parent's rotation hold still, turning again would set
  // the same rotation, so it is skipped.
  bool _turned = false;
  engine::Vector3 _forward{0, 0, 0};
  engine::Quaternion _parentRotation{1, 0, 0, 0};
  engine::Quaternion _localRotation{1, 0, 0, 0};
};

class FreeWorldMover final : public engine::Behaviour {
 public:
  // World units per second.
  float speed = 1.0f;
  engine::Vector3 direction{0, 0, 1};

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnUpdate() override;
};

// Keeps its object level with the main camera along the track (z), at an
// offset, so a backdrop (the sky, the open sea) is always around the view.
class CameraTrail final : public engine::Behaviour {
 public:
  float offsetZ = 0.0f;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnLateUpdate() override;
};

// Keeps its object at a world height whatever height its segment was laid
// at: the sea under a gap stays at the sea's level on a raised stretch too.
class WorldHeightPin final : public engine::Behaviour {
 public:
  float height = 0.0f;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnStart() override;
};

// Each particle keeps its own motion in a frame that slides toward the end
// point, the curve shaping the approach: the homing begins once the particle
// has lived timeDelay seconds and is complete (curve value 1) as it dies.
// Where the curve already reached 1 the particle's own position can no
// longer be recovered; it is then taken as where the particle is, so a
// particle that has arrived stays at the end point.
class ParticleEndPosFixer final : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> objEnd;
  engine::Vector3 posEnd{0, 0, 0};
  float timeDelay = 0.0f;
  engine::AnimationCurve ani = engine::AnimationCurve::Linear(0, 0, 1, 1);

  // The homing step of one physics step of `fixedDt` seconds.
  void FixParticles(float fixedDt);

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnFixedUpdate() override;

 private:
  engine::Ref<engine::ParticleSystem> _tgtPs;
  int _cntCurParticles = 0;
};

}  // namespace runner
