/*
 * Spring smoothing of numbers and angles, and conversion between quaternions, Euler degrees and
 * look directions. The smoothing keeps its state in the caller's velocity, so the same variable
 * has to be passed in on the next step. The two Euler conversions share one axis order, so
 * changing it in one means changing it in the other.
 */
#include "engine/Math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

float Math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                       float maxSpeed) {
  // The floor keeps omega finite, and keeps an infinite maxSpeed from being multiplied by zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Going from 0 to 10 at rest with smoothTime 1 and deltaTime 0.1, x is 0.2 and exp about 0.819,
  // which gives an output of 0.17 and a velocity of 3.28.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

float Math::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
  // From 350 to 10 the target becomes 370, so the step goes up by 20; the result is not wrapped
  // back below 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Quaternion QuaternionFromEuler(const Vector3& e) {
  const Vector3 r = e * Math::Deg2Rad;
  const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

Vector3 EulerFromQuaternion(const Quaternion& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m = Ry * Rx * Rz; column-major: m[col][row].
  const float sx = -m[2][1];
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(Math::Clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn into yaw.
    x = sx > 0 ? Math::PI / 2 : -Math::PI / 2;
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so (90, 30, 10) comes back
    // as (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg >= 359.9999f ? 0.0f : deg;
  };
  return {wrap(x * Math::Rad2Deg), wrap(y * Math::Rad2Deg), wrap(z * Math::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
  if (glm::length(forwardIn) < Math::Epsilon) return Quaternion(1, 0, 0, 0);
  const Vector3 f = glm::normalize(forwardIn);
  Vector3 r = glm::cross(upIn, f);
  // With up parallel to forward the cross product vanishes, so z stands in for up, and x becomes
  // the right axis if forward lies along z too.
  if (glm::length(r) < Math::Epsilon) r = glm::cross(Vector3(0, 0, 1), f);
  if (glm::length(r) < Math::Epsilon) r = Vector3(1, 0, 0);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
