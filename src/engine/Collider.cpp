#include "engine/Collider.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace engine {

void Collider::ReadSettings(Settings& s) {
  s.Read("isTrigger", isTrigger);
  s.Read("center", center);
}

void Collider::OnEnable() {
  lifeline();  // made now: the world refers to its colliders at their first contact, mid-race
  Engine::Current().physics().Add(*this);
}
void Collider::OnDisable() { Engine::Current().physics().Remove(*this); }

void BoxCollider::ReadSettings(Settings& s) {
  Collider::ReadSettings(s);
  s.Read("size", size);
}

void BoxCollider::UpdateWorldShape() {
  const Transform& t = transform();
  const Matrix4x4& m = t.localToWorldMatrix();
  _worldCenter = Vector3(m * Vector4(center, 1.0f));
  Vector3 ext(0);
  for (int i = 0; i < 3; ++i) {
    Vector3 axis = Vector3(m[i]);  // column i: the local axis scaled
    const float len = glm::length(axis);
    _axes[i] = len > 0 ? axis / len : Vector3(i == 0, i == 1, i == 2);
    _halfExtents[i] = std::abs(size[i]) * 0.5f * len;
    ext += glm::abs(_axes[i]) * _halfExtents[i];
  }
  _min = _worldCenter - ext;
  _max = _worldCenter + ext;
  _isSphere = false;
}

SphereCollider::SphereCollider() { _isSphere = true; }

void SphereCollider::ReadSettings(Settings& s) {
  Collider::ReadSettings(s);
  s.Read("radius", radius);
}

void SphereCollider::UpdateWorldShape() {
  const Transform& t = transform();
  _worldCenter = t.TransformPoint(center);
  const Vector3 sc = glm::abs(t.lossyScale());
  _radius = std::abs(radius) * std::max({sc.x, sc.y, sc.z});
  _min = _worldCenter - Vector3(_radius);
  _max = _worldCenter + Vector3(_radius);
  _isSphere = true;
}

namespace {
// Closest point of an oriented box to a point.
Vector3 ClosestOnBox(const Vector3& p, const Vector3& c, const Vector3 (&axes)[3], const Vector3& half) {
  const Vector3 d = p - c;
  Vector3 q = c;
  for (int i = 0; i < 3; ++i) {
    const float dist = std::clamp(glm::dot(d, axes[i]), -half[i], half[i]);
    q += axes[i] * dist;
  }
  return q;
}

// Separating-axis test of two oriented boxes.
bool BoxesOverlap(const Vector3& ca, const Vector3 (&a)[3], const Vector3& ha, const Vector3& cb, const Vector3 (&b)[3],
                  const Vector3& hb) {
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a[i], b[j]);
      ar[i][j] = std::abs(r[i][j]) + 1e-6f;
    }
  const Vector3 d = cb - ca;
  const float t[3] = {glm::dot(d, a[0]), glm::dot(d, a[1]), glm::dot(d, a[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
    if (std::abs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(tj) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      const float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      const float tt = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(tt) > ra + rb) return false;
    }
  return true;
}

uint64_t PairKey(const Collider& a, const Collider& b) {
  uint64_t x = static_cast<uint32_t>(a.instanceId()), y = static_cast<uint32_t>(b.instanceId());
  if (x > y) std::swap(x, y);
  return (x << 32) | y;
}
}  // namespace

bool PhysicsWorld::Overlaps(const Collider& a, const Collider& b) {
  for (int i = 0; i < 3; ++i)
    if (a._max[i] < b._min[i] || b._max[i] < a._min[i]) return false;
  if (a._isSphere && b._isSphere) {
    const float r = a._radius + b._radius;
    const Vector3 d = a._worldCenter - b._worldCenter;
    return glm::dot(d, d) <= r * r;
  }
  if (a._isSphere || b._isSphere) {
    const Collider& s = a._isSphere ? a : b;
    const Collider& box = a._isSphere ? b : a;
    const Vector3 q = ClosestOnBox(s._worldCenter, box._worldCenter, box._axes, box._halfExtents);
    const Vector3 d = q - s._worldCenter;
    return glm::dot(d, d) <= s._radius * s._radius;
  }
  return BoxesOverlap(a._worldCenter, a._axes, a._halfExtents, b._worldCenter, b._axes, b._halfExtents);
}

namespace {
bool Involves(uint64_t key, uint32_t id) { return (key >> 32) == id || (key & 0xffffffffu) == id; }
}  // namespace

void PhysicsWorld::Add(Collider& c) {
  if (std::find(_colliders.begin(), _colliders.end(), &c) != _colliders.end()) return;
  _slots.push_back({&c, &c.sceneObject().transform(), 0, false, c._isSphere, c.isTrigger, false, c.center, Vector3(0),
                    Vector3(0), Vector3(0)});
  _colliders.push_back(&c);
  if (Engine::Current().RefreshAsleep(c)) SetAsleep(c, true);
  // The step's lists get room as colliders join (with the level), so a race
  // meeting more contacts at once than any before grows none of them: pairs
  // touching at once stay below the count of colliders in practice.
  const auto room = [](auto& list, size_t want) {
    if (list.capacity() < want) list.reserve(std::max(want, 2 * list.capacity()));
  };
  const size_t n = _slots.size();
  room(_extents, n);
  room(_touching, n);
  room(_scratch, n);
  room(_begins, n);
  room(_asleepIds, n);
  room(_restingContacts, n);
  room(_targets, c.sceneObject().components().size());
}

void PhysicsWorld::Remove(Collider& c) {
  SetAsleep(c, false);
  std::erase_if(_slots, [&c](const Slot& s) { return s.collider == &c; });
  std::erase(_colliders, &c);
  // Forget its contacts, so enabling it again inside a volume is a new begin.
  const uint64_t id = static_cast<uint32_t>(c.instanceId());
  std::erase_if(_touching, [id](uint64_t k) { return Involves(k, id); });
  std::erase_if(_restingContacts, [id](uint64_t k) { return Involves(k, id); });
}

void PhysicsWorld::SetAsleep(Collider& c, bool asleep) {
  const auto slot = std::find_if(_slots.begin(), _slots.end(), [&c](const Slot& s) { return s.collider == &c; });
  if (slot == _slots.end() || slot->asleep == asleep) return;
  slot->asleep = asleep;
  const auto id = static_cast<uint32_t>(c.instanceId());
  const auto at = std::lower_bound(_asleepIds.begin(), _asleepIds.end(), id);
  if (asleep) {
    _asleepIds.insert(at, id);
    // Its contacts rest with it, so the step neither tests nor forgets them.
    for (const uint64_t key : _touching)
      if (Involves(key, id)) _restingContacts.push_back(key);
    std::erase_if(_touching, [id](uint64_t key) { return Involves(key, id); });
    return;
  }
  if (at != _asleepIds.end() && *at == id) _asleepIds.erase(at);
  // A contact goes back to the step once neither side rests.
  const auto awake = [this](uint32_t other) {
    return !std::binary_search(_asleepIds.begin(), _asleepIds.end(), other);
  };
  std::erase_if(_restingContacts, [&](uint64_t key) {
    if (!Involves(key, id)) return false;
    const auto other = static_cast<uint32_t>((key >> 32) == id ? key & 0xffffffffu : key >> 32);
    if (!awake(other)) return false;
    _touching.insert(std::lower_bound(_touching.begin(), _touching.end(), key), key);
    return true;
  });
}

namespace {
// Equal bits are equal values; the few equal values with other bits (+0 and
// -0) only cost a needless recomputation of the same shape.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
}  // namespace

void PhysicsWorld::Recompute(Slot& s, uint32_t version, const Vector3& size) {
  Collider& c = *s.collider;
  c.UpdateWorldShape();
  s.valid = true;
  s.version = version;
  s.center = c.center;
  s.size = size;
  s.min = c._min;
  s.max = c._max;
}

inline void PhysicsWorld::Refresh(Slot& s) {
  const Collider& c = *s.collider;
  const uint32_t version = s.transform->worldVersion();
  const Vector3 size =
      s.sphere ? Vector3(static_cast<const SphereCollider&>(c).radius) : static_cast<const BoxCollider&>(c).size;
  s.trigger = c.isTrigger;
  if (!s.valid || version != s.version || !SameBits(c.center, s.center) || !SameBits(size, s.size))
    Recompute(s, version, size);
}

void PhysicsWorld::Step() {
  if (_slots.empty()) return;
  for (Slot& s : _slots)
    if (!s.asleep) Refresh(s);
  Vector3 lo(INFINITY), hi(-INFINITY);
  for (const Slot& s : _slots) {
    lo = glm::min(lo, s.min);
    hi = glm::max(hi, s.max);
  }

  // Sweep along the axis on which the colliders spread most.
  const Vector3 spread = hi - lo;
  const int axis = spread.z >= spread.x && spread.z >= spread.y ? 2 : (spread.x >= spread.y ? 0 : 1);
  // Insertion sort: the order barely changes between steps.
  const size_t n = _slots.size();
  bool moved = false;
  for (size_t i = 1; i < n; ++i) {
    if (!(_slots[i - 1].min[axis] > _slots[i].min[axis])) continue;
    const Slot p = _slots[i];
    size_t j = i;
    while (j > 0 && _slots[j - 1].min[axis] > p.min[axis]) {
      _slots[j] = _slots[j - 1];
      --j;
    }
    _slots[j] = p;
    moved = true;
  }
  if (moved)
    for (size_t i = 0; i < n; ++i) _colliders[i] = _slots[i].collider;
  // The sweep reads each slot's extent on the axis from one dense array.
  _extents.resize(n);
  for (size_t i = 0; i < n; ++i) _extents[i] = {_slots[i].min[axis], _slots[i].max[axis]};

  _scratch.clear();
  _begins.clear();
  for (size_t i = 0; i < n; ++i) {
    if (_slots[i].asleep) continue;
    const float end = _extents[i].hi;
    for (size_t j = i + 1; j < n && !(_extents[j].lo > end); ++j) {
      const Slot& sa = _slots[i];
      const Slot& sb = _slots[j];
      if (!sa.trigger && !sb.trigger) continue;
      if (sa.transform == sb.transform) continue;  // one object
      Collider* a = sa.collider;
      Collider* b = sb.collider;
      if (sb.asleep) continue;
      if (!Overlaps(*a, *b)) continue;
      const uint64_t key = PairKey(*a, *b);
      _scratch.push_back(key);
      if (!std::binary_search(_touching.begin(), _touching.end(), key)) _begins.emplace_back(a, b);
    }
  }
  std::sort(_scratch.begin(), _scratch.end());
  _touching.swap(_scratch);

  // Tell both sides; a contact whose collider was switched off by an earlier
  // handler in this step is dropped.
  auto tell = [this](Collider& self, Collider& other) {
    // The handlers are taken before any runs; the list keeps its storage
    // from step to step (a handler never steps the world itself).
    std::vector<Behaviour*>& targets = _targets;
    targets.clear();
    self.sceneObject().GetComponents(targets);
    for (Behaviour* b : targets) {
      // Destruction is deferred to the end of the frame, so a handler killed by
      // an earlier one is still in memory and reads as dead (checked directly:
      // a Ref here would give every door's handler a lifeline on first touch).
      if (b->IsDead() || !other.isActiveAndEnabled()) return;
      Engine::Current().DeliverTrigger(*b, other);
    }
  };
  for (auto& [ra, rb] : _begins) {
    Collider* a = ra.Get();
    Collider* b = rb.Get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    tell(*a, *b);
    if (ra && rb && a->isActiveAndEnabled() && b->isActiveAndEnabled()) tell(*b, *a);
  }
  _begins.clear();
}

}  // namespace engine
