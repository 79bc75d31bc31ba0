#pragma once
// Turns the body's shared locomotion state into bool parameters of a part's
// animator ("isRunning" for every state but IDLE, plus the state's own
// "isSwimming", "isClimbing", "isFlying" or "isBoxing"). CocoTailAnm turns a
// tail bone instead.

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"  // Ref<Transform>
#include "game/body/BodyAnmType.h"

namespace body {

class BodyPartAnm : public engine::Behaviour {
 public:
  BodyPartAnm() { _receivesFrameHooks = false; }

  engine::Animator* anmPart() const { return _anmPart.Get(); }
  BodyAnmType typeAnm() const { return _typeAnm; }

  // Enters a state; nothing happens when it is the current one.
  virtual void JoinState(BodyAnmType type);
  // Clears the state's own parameter if it is the current state.
  virtual void ExistState(BodyAnmType type);

  // The own parameter of a state ("" for NONE, IDLE, RUN and MAX).
  static const char* OwnParameter(BodyAnmType type);

 protected:
  void OnCreate() override;

  engine::Ref<engine::Animator> _anmPart;
  BodyAnmType _typeAnm = BodyAnmType::NONE;
};

class CocoTailAnm final : public BodyPartAnm {
 public:
  engine::Ref<engine::Transform> _objRot;
  engine::Vector3 _rotOther{0, 0, 0};  // Euler degrees, every state but swimming
  engine::Vector3 _rotSwin{0, 0, 0};   // Euler degrees, while swimming

  // Writes the world rotation every call; no animator parameter is touched.
  void JoinState(BodyAnmType type) override;
  void ExistState(BodyAnmType) override {}

  void ReadSettings(engine::Settings& settings) override;
};

}  // namespace body
