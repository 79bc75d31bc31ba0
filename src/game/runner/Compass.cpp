/*
 * Blends a straight-ahead course with player input into a direction, recomputed by Navigate() and
 * read back through direction(). OnCreate and FullRudder bring the course to unit length or zero,
 * so input is weighed against a known length. The drag compass normalises its blend, while the
 * axis compass keeps the length of the sum.
 */
#include "game/runner/Compass.h"

#include "engine/Input.h"
#include "engine/Settings.h"
#include "game/runner/LevelWindows.h"

namespace runner {

engine::Vector3 SafeNormalize(const engine::Vector3& v) {
  const float len = glm::length(v);
  // Lengths up to 1e-6 also give zero, so rounding noise never becomes a full-strength direction.
  return len > 1e-6f ? v / len : engine::Vector3(0, 0, 0);
}

void RudderCompassBase::ReadSettings(engine::Settings& s) {
  s.Read("_fullRudder", _fullRudder);
  s.Read("lockDirection", lockDirection);
  s.Read("isMoveUp", isMoveUp);
}

void RudderCompassBase::OnCreate() { _fullRudder = SafeNormalize(_fullRudder); }

void RudderCompassBase::FullRudder(engine::Vector3 v) { _fullRudder = SafeNormalize(v); }

void RudderCompassBase::Navigate() {
  if (lockDirection)
    _direction = _fullRudder;
  else
    ValidateDirection();
}

void HHandleCompass::ReadSettings(engine::Settings& s) {
  RudderCompassBase::ReadSettings(s);
  s.Read("Sensitivity", Sensitivity);
}

void HHandleCompass::ValidateDirection() {
  // Only the side of the drag counts, never its length.
  const float dx = LevelWindows::GamingDeltaX();
  const engine::Vector3 input = SafeNormalize(engine::Vector3(dx, 0, 0));
  // With course (0, 0, 1) and Sensitivity 1, a drag to the right gives (1, 0, 1), normalised to 45
  // degrees; without a drag the course stands.
  _direction = SafeNormalize(input * Sensitivity + _fullRudder);
}

void HandleCompass::ReadSettings(engine::Settings& s) { s.Read("_fullRudder", _fullRudder); }

void HandleCompass::OnCreate() { FullRudder(_fullRudder); }

void HandleCompass::FullRudder(engine::Vector3 v) {
  _fullRudder = SafeNormalize(v);
  // Course (0, 0, 1) gives mask (1, 1, 0), so only sideways input passes.
  for (int i = 0; i < 3; ++i) _mask[i] = _fullRudder[i] == 0.0f ? 1.0f : 0.0f;
}

void HandleCompass::Navigate() {
  engine::Vector3 input(engine::Input::GetAxisRaw("Horizontal"), 0, engine::Input::GetAxisRaw("Vertical"));
  input *= _mask;
  // The sum is deliberately not normalised: a diagonal input moves faster.
  _directionValue = SafeNormalize(input) + _fullRudder;
}

}  // namespace runner
