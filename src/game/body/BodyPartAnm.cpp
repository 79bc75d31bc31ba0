/*
 * Keeps one current locomotion state per part and mirrors it into animator flags. JoinState first
 * has ExistState clear the old state's own flag, then records the new state and sets its flags.
 * OnCreate finds the animator on the same scene object.
 */
#include "game/body/BodyPartAnm.h"

#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace body {

const char* BodyPartAnm::OwnParameter(BodyAnmType type) {
  switch (type) {
    case BodyAnmType::SWIM:
      return "isSwimming";
    case BodyAnmType::CLAMB:
      return "isClimbing";
    case BodyAnmType::FLY:
      return "isFlying";
    case BodyAnmType::BOXING:
      return "isBoxing";
    default:
      return "";
  }
}

void BodyPartAnm::OnCreate() {
  _anmPart = sceneObject().GetComponent<engine::Animator>();
  // The combiner lists the driver when its part is put in, perhaps mid-race:
  // the lifeline that reference needs is made now, with the part.
  (void)lifeline();
}

void BodyPartAnm::JoinState(BodyAnmType type) {
  if (type == _typeAnm) return;
  // Must run before _typeAnm changes, because ExistState ignores a type that is not current. Going
  // from SWIM to FLY clears "isSwimming" here, then sets "isFlying" below.
  ExistState(_typeAnm);
  _typeAnm = type;
  engine::Animator* anm = _anmPart.Get();
  // The new state is already recorded, so typeAnm() reports it even without an animator.
  if (!anm) return;
  anm->SetBool("isRunning", type != BodyAnmType::IDLE);
  if (const char* own = OwnParameter(type); *own) anm->SetBool(own, true);
}

void BodyPartAnm::ExistState(BodyAnmType type) {
  if (type != _typeAnm) return;
  const char* own = OwnParameter(type);
  if (!*own) return;
  if (engine::Animator* anm = _anmPart.Get()) anm->SetBool(own, false);
}

void CocoTailAnm::JoinState(BodyAnmType type) {
  if (engine::Transform* t = _objRot.Get())
    t->SetRotation(engine::QuaternionFromEuler(type == BodyAnmType::SWIM ? _rotSwin : _rotOther));
}

void CocoTailAnm::ReadSettings(engine::Settings& s) {
  s.Read("_objRot", _objRot);
  s.Read("_rotOther", _rotOther);
  s.Read("_rotSwin", _rotSwin);
}

}  // namespace body
