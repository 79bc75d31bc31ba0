#pragma once
// The camera that follows the player's runner at a fixed offset and angle.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace runner {

class CamFollower final : public engine::Behaviour {
 public:
  // The current follower; null once it is destroyed.
  static CamFollower* inst();

  engine::Ref<engine::Transform> player;
  engine::Vector3 offsetStandPos{0, 9, -11};
  // Euler degrees.
  engine::Vector3 offsetStandRotate{30, 0, 0};
  engine::Vector3 posZooming{0, 0, 0};
  engine::Vector3 rotZooming{0, 0, 0};
  // Seconds of position smoothing; 0 or less follows exactly.
  float smoothZoomingSpeed = -1.0f;
  engine::Vector3 smoothVelocity{0, 0, 0};

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

 private:
  // The transform followed last frame: a new one (a new level's runner) is
  // joined at once, not glided to across the track.
  const engine::Transform* _followed = nullptr;
};

}  // namespace runner
