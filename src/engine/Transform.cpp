#include "engine/Transform.h"

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Lifecycle.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

#if defined(__SSE2__) && !defined(VAVU_PORTABLE)
#include <emmintrin.h>
#endif

namespace engine {

Transform::Transform(SceneObject& owner) : _owner(&owner) {}
Transform::~Transform() = default;

// Dead children still count here, unlike in Find(), so the indices agree with childCount().
Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &_children[static_cast<size_t>(index)]->transform();
}

// Each step takes the first living child of that name and does not backtrack: with two children
// "Arm", a "Hand" under the second is not found by "Arm/Hand". An empty path gives this transform
// itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& c : cur->_children)
      if (!c->IsDead() && c->name == part) {
        next = &c->transform();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    // "Arm/Hand" leaves "Hand" for the next step. A trailing slash leaves nothing, so "Arm/" finds
    // the same as "Arm".
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (auto& c : _children) {
    // Skips everything below a dead object too, not only the object.
    if (c->IsDead()) continue;
    if (c->name == name) return &c->transform();
    if (Transform* t = c->transform().FindDeep(name)) return t;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    for (size_t i = 0; i < _parent->_children.size(); ++i)
      if (_parent->_children[i].get() == _owner) return static_cast<int>(i);
    return 0;
  }
  Scene* s = _owner->scene();
  return s ? s->IndexOf(*_owner) : 0;
}

// The index counts places after this object has been taken out: in A, B, C, moving A to 1 gives B,
// A, C. An index past the end or below zero puts a child last.
void Transform::SetSiblingIndex(int index) {
  if (_parent) {
    auto self = _parent->DetachChild(*_owner);
    Transform* p = _parent;
    _parent = nullptr;
    p->AttachChild(std::move(self), index);
    return;
  }
  if (Scene* s = _owner->scene()) s->AttachRoot(s->DetachRoot(*_owner), index);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

std::string Transform::Path() const {
  std::string path = _owner->name;
  for (const Transform* t = _parent; t; t = t->_parent) path = t->_owner->name + "/" + path;
  return path;
}

// Hands ownership to the caller, or null if `child` is not a direct child. The child's parent
// pointer is left as it was, so the caller must reset it or attach the child elsewhere.
std::unique_ptr<SceneObject> Transform::DetachChild(SceneObject& child) {
  for (auto it = _children.begin(); it != _children.end(); ++it)
    if (it->get() == &child) {
      auto owned = std::move(*it);
      _children.erase(it);
      return owned;
    }
  return nullptr;
}

// Takes ownership. The reference is taken before the pointer is moved into the list and stays
// valid, since the object itself does not move. The object's own scene pointer is cleared when it
// goes under a parent.
void Transform::AttachChild(std::unique_ptr<SceneObject> child, int index) {
  Transform& ct = child->transform();
  ct._parent = this;
  child->_scene = nullptr;
  if (index < 0 || index >= childCount())
    _children.push_back(std::move(child));
  else
    _children.insert(_children.begin() + index, std::move(child));
  ct.MarkWorldDirty();
}

void Transform::SetParent(Transform* newParent, Placement placement) {
  if (newParent == _parent) return;
  VAVU_CHECK(!newParent || !newParent->IsChildOf(*this),
             "Transform::SetParent(): '" + _owner->name + "' cannot become a child of its own descendant");
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  std::unique_ptr<SceneObject> self;
  Scene* oldScene = _owner->scene();
  if (_parent)
    self = _parent->DetachChild(*_owner);
  else if (oldScene)
    self = oldScene->DetachRoot(*_owner);
  if (!self) return;
  _parent = nullptr;

  if (newParent) {
    newParent->AttachChild(std::move(self));
  } else {
    Scene* target = oldScene ? oldScene : &Lifecycle::Current().activeScene();
    target->AttachRoot(std::move(self));
  }
  if (placement == Placement::KeepWorld) {
    if (_parent) {
      const Quaternion parentRot = _parent->rotation();
      const Vector3 parentScale = _parent->lossyScale();
      _localRotation = glm::normalize(glm::inverse(parentRot) * worldRot);
      _localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
      _localPosition = _parent->InverseTransformPoint(worldPos);
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
  }
  MarkWorldDirty();
  _owner->RefreshActiveInHierarchy();
}

// The flag is set before the walk, and each child that is already dirty ends its branch, because
// its descendants are dirty too.
void Transform::MarkSubtreeDirty() {
  _worldDirty = true;
  _inverseDirty = true;
  for (auto& c : _children) c->transform().MarkWorldDirty();
}

namespace {
bool Uniform(const Vector3& s) { return s.x == s.y && s.y == s.z && s.x != 0.0f; }
// v / scale. Dividing by exactly 1 gives v to the bit, and most chains are
// unscaled, so the three divisions are skipped there.
Vector3 Unscaled(const Vector3& v, float scale) { return scale == 1.0f ? v : v / scale; }
}  // namespace

namespace {
// The parent's world matrix times the local T * R * S, and the world
// rotation, with a matrix column or a rotation in the four lanes of one SSE
// register. Every lane does the same operations in the same order as the glm
// forms (the 3 x 3 product, the matrix times the position, the rotations'
// product), so the result is the same to the bit, in a quarter of the steps.
#if defined(__SSE2__) && !defined(VAVU_PORTABLE)
inline __m128 Lanes(const Vector4& v) { return _mm_loadu_ps(&v.x); }
inline __m128 Splat(float f) { return _mm_set1_ps(f); }

void ChildWorld(const Matrix4x4& parent, const Quaternion& parentRotation, const Quaternion& rotation,
                const Vector3& scale, const Vector3& position, Matrix4x4& world, Quaternion& worldRotation) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  const __m128 a0 = Lanes(parent[0]), a1 = Lanes(parent[1]), a2 = Lanes(parent[2]);
  // The fourth lane of a rotation column is written as +0, as Vector4(column, 0) does.
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  // One world column: the parent's three axes weighted by the scaled local axis `rc`, added in
  // glm's order, as a different order could round differently.
  auto column = [&](const glm::vec3& rc, float s) {
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, Splat(rc.x * s)), _mm_mul_ps(a1, Splat(rc.y * s))),
                                  _mm_mul_ps(a2, Splat(rc.z * s)));
    return _mm_and_ps(sum, xyz);
  };
  _mm_storeu_ps(&world[0].x, column(r[0], scale.x));
  _mm_storeu_ps(&world[1].x, column(r[1], scale.y));
  _mm_storeu_ps(&world[2].x, column(r[2], scale.z));
  const __m128 t =
      _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, Splat(position.x)), _mm_mul_ps(a1, Splat(position.y))),
                            _mm_mul_ps(a2, Splat(position.z))),
                 Lanes(parent[3]));
  _mm_storeu_ps(&world[3].x, t);
  world[3].w = 1.0f;
  // parentRotation * rotation in lanes x, y, z, w: each lane the sum of four
  // products in glm's order, a subtracted product added negated (exact).
  const __m128 p = _mm_loadu_ps(&parentRotation.x), q = _mm_loadu_ps(&rotation.x);
  // Has only the sign bit of lane w set, as _mm_set_epi32 takes the highest lane first. XOR with
  // it negates w and leaves x, y and z alone.
  const __m128 negW = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0));
  const __m128 negAll = _mm_set1_ps(-0.0f);
  // With p the parent and q the local rotation, lane x adds up to pw*qx + px*qw + py*qz - pz*qy,
  // and lane w to pw*qw - px*qx - py*qy - pz*qz. Each of t1 to t4 holds one product of every lane.
  const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)), q);
  const __m128 t2 = _mm_mul_ps(_mm_xor_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 2, 1, 0)), negW),
                               _mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 3, 3, 3)));
  const __m128 t3 = _mm_mul_ps(_mm_xor_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 0, 2, 1)), negW),
                               _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 0, 2)));
  const __m128 t4 = _mm_mul_ps(_mm_xor_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 1, 0, 2)), negAll),
                               _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 0, 2, 1)));
  Quaternion product;
  _mm_storeu_ps(&product.x, _mm_add_ps(_mm_add_ps(_mm_add_ps(t1, t2), t3), t4));
  // Normalizing at each level keeps rounding errors from growing down a long chain.
  worldRotation = glm::normalize(product);
}
// The loads read four floats from x onwards, so a layout with w first would break them.
static_assert(sizeof(Quaternion) == 4 * sizeof(float) && offsetof(Quaternion, x) == 0 && offsetof(Quaternion, w) == 12,
              "the lanes above take a rotation as x, y, z, w");
#else
void ChildWorld(const Matrix4x4& parent, const Quaternion& parentRotation, const Quaternion& rotation,
                const Vector3& scale, const Vector3& position, Matrix4x4& world, Quaternion& worldRotation) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  const glm::mat3 p3(parent);
  const glm::mat3 w3 = p3 * glm::mat3(r[0] * scale.x, r[1] * scale.y, r[2] * scale.z);
  world = Matrix4x4(Vector4(w3[0], 0.0f), Vector4(w3[1], 0.0f), Vector4(w3[2], 0.0f),
                    Vector4(p3 * position + Vector3(parent[3]), 1.0f));
  worldRotation = glm::normalize(parentRotation * rotation);
}
#endif
}  // namespace

void Transform::UpdateWorld() const {
  if (!_worldDirty) return;
  if (_parent) {
    // Climbs to the nearest clean ancestor and computes downwards from there. A clean transform
    // therefore has only clean ancestors, which is what lets the dirty walk stop early.
    if (_parent->_worldDirty) _parent->UpdateWorld();
    // Both are affine: the product of their 3 x 3 parts plus a translation.
    ChildWorld(_parent->_world, _parent->_worldRotation, _localRotation, _localScale, _localPosition, _world,
               _worldRotation);
    // Multiplied axis by axis without regard to rotation, so it is only approximate when a rotated
    // child sits under an uneven scale.
    _lossyScale = _parent->_lossyScale * _localScale;
    _worldUniform = _parent->_worldUniform && Uniform(_localScale);
    // Has a meaning only while _worldUniform is true: a local 1.5 under a parent's 2 gives 3.
    _worldUniformScale = _parent->_worldUniformScale * _localScale.x;
  } else {
    // The local matrix T * R * S, written out: the rotation's columns scaled.
    const glm::mat3 r = glm::mat3_cast(_localRotation);
    _world = Matrix4x4(Vector4(r[0] * _localScale.x, 0.0f), Vector4(r[1] * _localScale.y, 0.0f),
                       Vector4(r[2] * _localScale.z, 0.0f), Vector4(_localPosition, 1.0f));
    _worldRotation = _localRotation;
    _lossyScale = _localScale;
    _worldUniform = Uniform(_localScale);
    _worldUniformScale = _localScale.x;
  }
  _worldDirty = false;
  _inverseDirty = true;
  ++_worldVersion;
}

// Inverts the full matrix at most once for each computed world matrix; the uniform paths do not
// come here.
const Matrix4x4& Transform::WorldInverse() const {
  UpdateWorld();
  if (_inverseDirty) {
    _worldInverse = glm::inverse(_world);
    _inverseDirty = false;
  }
  return _worldInverse;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

void Transform::SetPosition(const Vector3& p) {
  if (_parent)
    SetLocalPosition(_parent->InverseTransformPoint(p));
  else
    SetLocalPosition(p);
}
// The world rotation is parent * local, so the local one is the parent's inverse times q. For a
// unit quaternion the conjugate is that inverse.
void Transform::SetRotation(Quaternion q) {
  if (_parent)
    SetLocalRotation(glm::conjugate(_parent->rotation()) * q);
  else
    SetLocalRotation(q);
}
void Transform::SetPositionAndRotation(const Vector3& p, Quaternion q) {
  if (_parent)
    SetLocalPositionAndRotation(_parent->InverseTransformPoint(p), glm::conjugate(_parent->rotation()) * q);
  else
    SetLocalPositionAndRotation(p, q);
}

void Transform::SetPoseFrom(const Transform& target) {
  if (target._worldDirty) target.UpdateWorld();
  const Vector3 p(target._world[3]);
  const Quaternion q = target._worldRotation;
  if (_parent) {
    const Transform& parent = *_parent;
    if (parent._worldDirty) parent.UpdateWorld();
    const Quaternion toLocal = glm::conjugate(parent._worldRotation);
    // InverseTransformPoint, written out.
    _localPosition = parent._worldUniform
                         ? Unscaled(toLocal * (p - Vector3(parent._world[3])), parent._worldUniformScale)
                         : Vector3(parent.WorldInverse() * Vector4(p, 1.0f));
    _localRotation = glm::normalize(toLocal * q);
  } else {
    _localPosition = p;
    _localRotation = glm::normalize(q);
  }
  _localScale = target._localScale;
  MarkWorldDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  UpdateWorld();
  if (_worldUniform) return Unscaled(glm::conjugate(_worldRotation) * (p - Vector3(_world[3])), _worldUniformScale);
  return Vector3(WorldInverse() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  UpdateWorld();
  if (_worldUniform) return glm::conjugate(_worldRotation) * v / _worldUniformScale;
  return Vector3(WorldInverse() * Vector4(v, 0.0f));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  const Vector3 dir = worldPoint - position();
  // A target practically at this position gives no direction to face, so the rotation is kept.
  if (glm::length(dir) > Math::Epsilon) SetRotation(LookRotation(dir, up));
}

}  // namespace engine
