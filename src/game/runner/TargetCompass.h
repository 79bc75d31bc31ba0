#pragma once
// Compasses that steer toward a target on the ground plane: one fixed target,
// a list of waypoints, or the door an AI runner picks.

#include <vector>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "game/runner/Compass.h"

namespace runner {

class VavuvirarudoPartDoor;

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

// The AI runners' compass: when a row of doors comes within sight it picks
// one door of it, the one whose part suits the section after the row with the
// chance `skill` and any door of the row otherwise, and steers for it until
// the row is passed. It sees no further than the player can.
class AIAutoDoorCompass final : public FlatTgtCompass {
 public:
  // Chance of picking the suited door of a row (0 to 1).
  float skill = 0.6f;
  // How far ahead (world units) the runner sees doors.
  float sight = 30.0f;

  void ReadSettings(engine::Settings& settings) override;

  // The lowest door at or ahead of curZ, ties of equal height in random
  // order; null when no door lies at or ahead.
  static engine::Transform* FetchNearFlatDoors(float curZ);

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  // How far before the chosen door's row the runner stops steering for it.
  static constexpr float kReachAhead = 1.0f;
  // The row decided on (its place along the track); below any track before the first.
  float _rowZ = -1e9f;
  // The row in sight, kept from frame to frame so looking ahead allocates nothing.
  std::vector<VavuvirarudoPartDoor*> _row;
  std::vector<VavuvirarudoPartDoor*> _suited;
};

}  // namespace runner
