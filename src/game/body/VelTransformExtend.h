#pragma once
// Small transform and vector utilities shared by the joint syncers, the
// steering compasses and the track builder.

#include <string_view>

#include "engine/Math.h"

namespace engine {
class Transform;
}

namespace body {

class VelTransformExtend {
 public:
  // Puts `source` on `target`: world position and rotation, then the target's
  // local scale (the net effect of the scale alignment, which the last step
  // overrides, so the re-parenting it would need is skipped).
  static void SyncGlobal(engine::Transform& source, const engine::Transform& target);
  // Gives `tfObj` the world scale of `tfTgt`: under `tfTgt`'s parent it takes
  // `tfTgt`'s local scale, then returns to its own parent keeping its world
  // placement. Its place among its siblings is kept.
  static void AglinScale(engine::Transform& tfObj, const engine::Transform& tfTgt);
  // Depth-first pre-order search by object name, the root included, inactive objects too.
  static engine::Transform* WalkUntilFind(engine::Transform& source, std::string_view name);
  static engine::Transform* Walk2Find(engine::Transform& source, std::string_view name) {
    return WalkUntilFind(source, name);
  }
};

class TransformVelExt {
 public:
  static void AddY(engine::Transform& t, float y);
  static void SetX(engine::Transform& t, float x);
};

class Vector36Ext {
 public:
  // 1 where the component is exactly 0, else 0.
  static engine::Vector3 Mask01(const engine::Vector3& a);
  static engine::Vector3 Flat(const engine::Vector3& v) { return {v.x, 0.0f, v.z}; }
};

class Vector2Extension {
 public:
  static bool EpsilonEquals(const engine::Vector2& v, const engine::Vector2& other, float epsilon);
};

}  // namespace body
