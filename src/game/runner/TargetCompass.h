#pragma once
// Compasses that steer toward a target on the ground plane: one fixed target,
// a list of waypoints, or the door an AI runner picks.

#include <vector>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "game/runner/Compass.h"

namespace runner {

class FlatTgtCompass : public RudderCompassBase {
 public:
  engine::Ref<engine::Transform> target;

  void ValidateDirection() override;
  void ReadSettings(engine::Settings& settings) override;

 protected:
  // Called when the runner came within 0.1 units of the target (flat).
  virtual void OnArrived() {}
};

class FlatAutoPathCompass final : public FlatTgtCompass {
 public:
  // The waypoints still to visit, in order.
  std::vector<engine::Ref<engine::Transform>> lstProbs;

  void ValidateDirection() override;
  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnArrived() override;
};

// The AI runners' compass: every one to two seconds of real time it picks a
// door ahead and steers toward it.
class AIAutoDoorCompass final : public FlatTgtCompass {
 public:
  // The lowest door at or ahead of curZ, ties of equal height in random
  // order; null when no door lies at or ahead.
  static engine::Transform* FetchNearFlatDoors(float curZ);

 protected:
  void OnUpdate() override;

 private:
  static constexpr float kCheckMin = 1.0f;
  static constexpr float kCheckMax = 2.0f;
  double _nextCheckTime = 0.0;
};

}  // namespace runner
