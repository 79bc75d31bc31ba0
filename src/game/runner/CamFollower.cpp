#include "game/runner/CamFollower.h"

#include "engine/Context.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace runner {

namespace {
// The session's follow camera (the last one created).
struct CamFollowerState {
  engine::Ref<CamFollower> live;
};
engine::Ref<CamFollower>& Live() { return engine::Context::Current().Get<CamFollowerState>().live; }
}  // namespace

CamFollower* CamFollower::inst() { return Live().Get(); }

void CamFollower::ReadSettings(engine::Settings& s) {
  s.Read("offsetStandPos", offsetStandPos);
  s.Read("offsetStandRotate", offsetStandRotate);
  s.Read("posZooming", posZooming);
  s.Read("rotZooming", rotZooming);
  s.Read("smoothZoomingSpeed", smoothZoomingSpeed);
}

void CamFollower::OnCreate() { Live() = this; }
void CamFollower::OnDestroy() {
  if (Live().Get() == this) Live() = nullptr;
}

void CamFollower::OnLateUpdate() {
  const engine::Transform* p = player.Get();
  if (!p) return;
  engine::Transform& t = transform();
  const engine::Vector3 target = p->position() + offsetStandPos + posZooming;
  engine::Vector3 pos = target;
  const bool joined = p != _followed;
  _followed = p;
  if (joined) smoothVelocity = {0, 0, 0};
  if (smoothZoomingSpeed > 0 && !joined) {
    const engine::Vector3 cur = t.position();
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < 3; ++i)
      pos[i] = engine::Math::SmoothDamp(cur[i], target[i], smoothVelocity[i], smoothZoomingSpeed, dt);
  }
  const engine::Quaternion rot =
      engine::QuaternionFromEuler(offsetStandRotate) * engine::QuaternionFromEuler(rotZooming);
  t.SetPositionAndRotation(pos, rot);
}

}  // namespace runner
