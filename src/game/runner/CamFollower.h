#pragma once
// The camera that follows the player's runner at a fixed offset and angle,
// and at the finish swings round ahead of the runner to look back at it
// crossing the line with the pack behind.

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
  // The finish view: the camera's offset from the runner once swung round,
  // the point it looks at (from the runner, back down the track and to the
  // far side, so the runner and the pack behind both stand in view), and the
  // seconds the swing takes.
  engine::Vector3 finishOffset{-4.5f, 6.0f, 8.0f};
  engine::Vector3 finishLookAt{2.0f, 1.0f, -8.0f};
  float finishSeconds = 1.1f;

  // Starts the swing to the finish view for the runner followed now; a new
  // runner (the next level's) is followed from behind again.
  void StartFinishMove();
  // How far the swing has gone, 0 (behind) to 1 (the finish view).
  float finishProgress() const;
  // The offset `k` of the way (0 to 1) round the runner from `from` to `to`.
  static engine::Vector3 SwingOffset(const engine::Vector3& from, const engine::Vector3& to, float k);

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

 private:
  // The transform followed last frame: a new one (a new level's runner) is
  // joined at once, not glided to across the track.
  const engine::Transform* _followed = nullptr;
  // The runner the finish swing is for (null: none) and its seconds so far.
  const engine::Transform* _finishFor = nullptr;
  float _finishTime = 0.0f;
};

}  // namespace runner
