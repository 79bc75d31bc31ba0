#pragma once
// Section triggers: a zoom trigger gives an entering runner the buff of the
// section ahead; a fall trigger also drops a runner that carries none of the
// parts the section needs. FallingDown is the gravity of a fallen runner.

#include <memory>

#include "engine/SceneObject.h"
#include "game/runner/BuffData.h"
#include "game/runner/VelTagger.h"

namespace runner {

class ZoomBuffTrigger : public VelTagger {
 public:
  std::shared_ptr<ZoomBuff> buffZoom;
  // The section moves the runner up: no turning, and the AI stops choosing doors.
  bool isMoveUp = false;
  // The runner follows the buff's course exactly, with no steering.
  bool lockDirection = false;
  // A height to which an entering runner is snapped; none leaves it.
  engine::Ref<engine::Transform> _tlFixedPoint;

  // Snaps tlTarget's world height to the fixed point, when there is one.
  void FixPos(engine::Transform& tlTarget) const;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
};

class FallZoomBuffTrigger final : public ZoomBuffTrigger {
 public:
  // Gravity from now on; a camera that followed the object stays at the point of the fall.
  static void MakeFall(engine::SceneObject& obj);
};

class FallingDown final : public engine::Behaviour {
 public:
  // World units per second squared.
  float g = 9.8f;
  // The current fall speed.
  float v = 0.0f;

 protected:
  void OnLateUpdate() override;
};

// Reaching it with the player's runner ends the level.
class EndTrigger final : public engine::Behaviour {
 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace runner
