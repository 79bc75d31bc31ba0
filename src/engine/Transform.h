#pragma once
// Placement of a scene object and its place in the hierarchy. A transform owns
// its children's objects; sibling order is the order of that list.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;
class Scene;

// Whether re-parenting keeps the world placement or the local values.
enum class Placement { KeepWorld, KeepLocal };

class Transform {
 public:
  // Both out of line: the children are SceneObjects, complete only in the .cpp.
  explicit Transform(SceneObject& owner);
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& sceneObject() const { return *_owner; }

  // --- hierarchy ---
  Transform* parent() const { return _parent; }
  void SetParent(Transform* parent, Placement placement = Placement::KeepWorld);
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  // Depth-first pre-order search of the whole subtree below, inactive objects included.
  Transform* FindDeep(std::string_view name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too, as users expect
  // "Root/Child/Leaf" from the scene root down to this transform.
  std::string Path() const;

  // --- local placement ---
  const Vector3& localPosition() const { return _localPosition; }
  const Quaternion& localRotation() const { return _localRotation; }
  const Vector3& localScale() const { return _localScale; }
  Vector3 localEulerAngles() const { return EulerFromQuaternion(_localRotation); }
  // Defined here: an animator sets thousands of bones a frame, and a call
  // boundary would pass the rotation through memory it then reads back whole.
  void SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkWorldDirty();
  }
  void SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    MarkWorldDirty();
  }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(QuaternionFromEuler(degrees)); }
  void SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkWorldDirty();
  }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkWorldDirty();
  }

  // --- world placement ---
  // Inline, so reading a placement that is up to date costs no call.
  Vector3 position() const {
    if (_worldDirty) UpdateWorld();
    return Vector3(_world[3]);
  }
  Quaternion rotation() const {
    if (_worldDirty) UpdateWorld();
    return _worldRotation;
  }
  Vector3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
  Vector3 lossyScale() const {
    if (_worldDirty) UpdateWorld();
    return _lossyScale;
  }
  void SetPosition(const Vector3& p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(const Vector3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }
  void SetPositionAndRotation(const Vector3& p, Quaternion q);
  // Puts this transform on `target`: the target's world position and
  // rotation, and its local scale. The same, to the bit, as
  // SetPositionAndRotation(target.position(), target.rotation()) then
  // SetLocalScale(target.localScale()), in one step that passes no placement
  // through a call (what joint syncing does thousands of times a frame).
  void SetPoseFrom(const Transform& target);

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  void SetForward(const Vector3& f) { SetRotation(LookRotation(f)); }

  // The world matrix is computed when first asked for after a change; its
  // inverse only when a world-to-local question needs it, and without a full
  // 4 x 4 inversion while every scale down the chain is uniform.
  const Matrix4x4& localToWorldMatrix() const {
    if (_worldDirty) UpdateWorld();
    return _world;
  }
  // Changes whenever the world placement is computed anew, so a cache of
  // anything derived from it can tell it is still current.
  uint32_t worldVersion() const {
    if (_worldDirty) UpdateWorld();
    return _worldVersion;
  }
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::conjugate(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta) { SetPosition(position() + delta); }
  void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(_localRotation * QuaternionFromEuler(eulerDegrees)); }
  void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3(0, 1, 0));

  // Ownership of child objects; used by the engine when building and destroying.
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return _children; }
  std::unique_ptr<SceneObject> DetachChild(SceneObject& child);
  void AttachChild(std::unique_ptr<SceneObject> child, int index = -1);

 private:
  friend class Scene;
  // Poses bones with rotations it knows to be of unit length: a key, or a
  // spherical blend of two keys.
  friend class Animator;
  void SetUnitLocalRotation(const Quaternion& q) {
    _localRotation = q;
    MarkWorldDirty();
  }
  // A dirty transform always has dirty descendants, so the walk can stop early.
  void MarkWorldDirty() {
    if (!_worldDirty) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  void UpdateWorld() const;

  SceneObject* _owner;
  Transform* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;

  Vector3 _localPosition{0, 0, 0};
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1, 1, 1};

  const Matrix4x4& WorldInverse() const;

  mutable uint32_t _worldVersion = 0;
  mutable bool _worldDirty = true;
  mutable bool _inverseDirty = true;
  // Every scale from the root down to here is uniform and not zero: the world
  // matrix is then a translation, a rotation and one scale factor.
  mutable bool _worldUniform = true;
  mutable float _worldUniformScale = 1.0f;
  mutable Matrix4x4 _world{1.0f};
  mutable Matrix4x4 _worldInverse{1.0f};
  mutable Quaternion _worldRotation{1, 0, 0, 0};
  mutable Vector3 _lossyScale{1, 1, 1};
};

}  // namespace engine
