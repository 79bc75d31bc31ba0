#include "game/runner/Voyager.h"

#include "engine/Context.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/runner/Compass.h"

namespace runner {

namespace {
// The session's track clamp (the last one created).
struct HorizonClampState {
  engine::Ref<HorizonClamp> live;
};
engine::Ref<HorizonClamp>& Live() { return engine::Context::Current().Get<HorizonClampState>().live; }
}  // namespace

HorizonClamp* HorizonClamp::inst() { return Live().Get(); }
void HorizonClamp::ReadSettings(engine::Settings& s) { s.Read("xRange", xRange); }
void HorizonClamp::OnCreate() { Live() = this; }

void HorizonClamp::Clamp(engine::Transform& t) {
  engine::Vector3 p = t.position();
  const float x = engine::Math::Clamp(p.x, xRange.x, xRange.y);
  // With the default range, x 4.5 becomes 4, while x 3 returns here without a transform write.
  if (x == p.x) return;
  p.x = x;
  t.SetPosition(p);
}

void Voyager::ReadSettings(engine::Settings& s) {
  s.Read("speed", speed);
  s.Read("lockFacing", lockFacing);
  s.Read("turnSmoothTime", turnSmoothTime);
}

void Voyager::OnCreate() {
  for (auto& c : sceneObject().components())
    if (auto* compass = dynamic_cast<ICompass*>(c.get())) {
      _compass = compass;
      break;
    }
}

void Voyager::OnStart() { clamper = HorizonClamp::inst(); }

void Voyager::OnUpdate() {
  if (!_compass) return;
  _compass->Navigate();
  const engine::Vector3 d = _compass->direction();
  engine::Transform& t = transform();
  t.SetPosition(t.position() + d * speed * engine::Time::deltaTime());
  if (HorizonClamp* c = clamper.Get()) c->Clamp(t);
  if (lockFacing) {
    t.SetRotation(engine::Quaternion(1, 0, 0, 0));
    return;
  }
  // Too short a direction keeps the current facing; atan2(0, 0) would turn it to yaw 0.
  if (glm::length(d) < 0.1f) return;
  // Passing x first measures yaw from +z: direction (1, 0, 1) gives 45 degrees.
  const float targetYaw = std::atan2(d.x, d.z) * 57.29578f;
  const float yaw = engine::Math::SmoothDampAngle(t.eulerAngles().y, targetYaw, turnVelocity, turnSmoothTime,
                                                  engine::Time::deltaTime());
  t.SetEulerAngles({0, yaw, 0});
}

}  // namespace runner
