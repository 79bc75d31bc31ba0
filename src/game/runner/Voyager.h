#pragma once
// The mover of a runner: each frame it asks its compass for a direction,
// moves along it at its speed, keeps inside the track's lateral bounds and
// turns smoothly toward where it goes.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace runner {

class ICompass;

class IVoyagerClamp {
 public:
  virtual ~IVoyagerClamp() = default;
  virtual void Clamp(engine::Transform& t) = 0;
};

// The track's lateral bound; one per scene.
class HorizonClamp final : public engine::Behaviour, public IVoyagerClamp {
 public:
  // The last clamp created; kept when it is destroyed (Ref reads null then).
  static HorizonClamp* inst();

  // Minimum and maximum world x.
  engine::Vector2 xRange{-4, 4};

  void Clamp(engine::Transform& t) override;
  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
};

class Voyager final : public engine::Behaviour {
 public:
  engine::Ref<HorizonClamp> clamper;
  // World units per second; written by the runner's buff logic.
  float speed = 0.0f;
  // True: always face the world's forward axis.
  bool lockFacing = false;
  // Seconds to turn toward the moving direction.
  float turnSmoothTime = 0.1f;
  // Degrees per second; the state of the angle smoothing.
  float turnVelocity = 0.0f;

  ICompass* compass() const { return _compass; }
  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  // A sibling component; lives as long as this object.
  ICompass* _compass = nullptr;
};

}  // namespace runner
