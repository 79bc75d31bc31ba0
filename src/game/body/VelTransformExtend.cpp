/*
 * Places, scales and finds transforms by object name, with small vector helpers beside them; the
 * functions keep no state between calls.
 */
#include "game/body/VelTransformExtend.h"

#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace body {

using engine::Transform;

void VelTransformExtend::SyncGlobal(Transform& source, const Transform& target) { source.SetPoseFrom(target); }

void VelTransformExtend::AglinScale(Transform& tfObj, const Transform& tfTgt) {
  Transform* parent = tfObj.parent();
  // Read before any re-parenting, since leaving and rejoining the parent can change the place
  // among siblings that the last line restores.
  const int index = tfObj.GetSiblingIndex();
  if (tfTgt.parent() == parent) {
    tfObj.SetLocalScale(tfTgt.localScale());
    return;
  }
  tfObj.SetParent(tfTgt.parent(), engine::Placement::KeepWorld);
  tfObj.SetLocalScale(tfTgt.localScale());
  // With uniform scales and no rotation, a target of local scale 1 under a parent of 3 gives world
  // scale 3, which becomes local 1.5 back under a parent of 2.
  tfObj.SetParent(parent, engine::Placement::KeepWorld);
  tfObj.SetSiblingIndex(index);
}

Transform* VelTransformExtend::WalkUntilFind(Transform& source, std::string_view name) {
  if (source.sceneObject().name == name) return &source;
  for (auto& child : source.children()) {
    // A dead child is skipped with its whole subtree.
    if (child->IsDead()) continue;
    if (Transform* hit = WalkUntilFind(child->transform(), name)) return hit;
  }
  return nullptr;
}

void TransformVelExt::AddY(Transform& t, float y) {
  engine::Vector3 p = t.position();
  p.y += y;
  t.SetPosition(p);
}

void TransformVelExt::SetX(Transform& t, float x) {
  engine::Vector3 p = t.position();
  p.x = x;
  t.SetPosition(p);
}

engine::Vector3 Vector36Ext::Mask01(const engine::Vector3& a) {
  return {a.x == 0.0f ? 1.0f : 0.0f, a.y == 0.0f ? 1.0f : 0.0f, a.z == 0.0f ? 1.0f : 0.0f};
}

bool Vector2Extension::EpsilonEquals(const engine::Vector2& v, const engine::Vector2& o, float epsilon) {
  return std::abs(v.x - o.x) <= epsilon && std::abs(v.y - o.y) <= epsilon;
}

}  // namespace body
