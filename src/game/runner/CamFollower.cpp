#include "game/runner/CamFollower.h"

#include <cmath>
#include <numbers>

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
  s.Read("finishOffset", finishOffset);
  s.Read("finishLookAt", finishLookAt);
  s.Read("finishSeconds", finishSeconds);
}

engine::Vector3 CamFollower::SwingOffset(const engine::Vector3& from, const engine::Vector3& to, float k) {
  // Round the runner on the level, the shorter way, with the distance and
  // the height eased between: a straight line would pass over its head.
  if (k <= 0) return from;
  if (k >= 1) return to;
  const float a0 = std::atan2(from.z, from.x), a1 = std::atan2(to.z, to.x);
  float turn = a1 - a0;
  if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
  if (turn < -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
  const float a = a0 + turn * k;
  const float r = engine::Math::LerpUnclamped(std::hypot(from.x, from.z), std::hypot(to.x, to.z), k);
  return {r * std::cos(a), engine::Math::LerpUnclamped(from.y, to.y, k), r * std::sin(a)};
}

void CamFollower::StartFinishMove() {
  _finishFor = player.Get();
  _finishTime = 0.0f;
}

float CamFollower::finishProgress() const {
  if (!_finishFor || _finishFor != player.Get()) return 0.0f;
  if (finishSeconds <= 0) return 1.0f;
  // Eased in and out, so the swing starts and settles gently.
  const float t = engine::Math::Clamp01(_finishTime / finishSeconds);
  return t * t * (3.0f - 2.0f * t);
}

void CamFollower::OnCreate() { Live() = this; }
void CamFollower::OnDestroy() {
  if (Live().Get() == this) Live() = nullptr;
}

void CamFollower::OnLateUpdate() {
  const engine::Transform* p = player.Get();
  if (!p) return;
  engine::Transform& t = transform();
  const bool joined = p != _followed;
  _followed = p;
  if (joined) smoothVelocity = {0, 0, 0};
  if (_finishFor && _finishFor != p) _finishFor = nullptr;
  if (_finishFor) _finishTime += engine::Time::deltaTime();
  const float swing = finishProgress();
  const engine::Vector3 target = p->position() + SwingOffset(offsetStandPos + posZooming, finishOffset, swing);
  engine::Vector3 pos = target;
  if (smoothZoomingSpeed > 0 && !joined) {
    const engine::Vector3 cur = t.position();
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < 3; ++i)
      pos[i] = engine::Math::SmoothDamp(cur[i], target[i], smoothVelocity[i], smoothZoomingSpeed, dt);
  }
  engine::Quaternion rot = engine::QuaternionFromEuler(offsetStandRotate) * engine::QuaternionFromEuler(rotZooming);
  if (swing > 0) {
    const engine::Quaternion look = engine::LookRotation(p->position() + finishLookAt - pos);
    rot = glm::slerp(rot, look, swing);
  }
  t.SetPositionAndRotation(pos, rot);
}

}  // namespace runner
