#pragma once
// Trigger volumes: boxes and spheres in world space, scaled by the transform.
// At each physics step the world finds pairs whose overlap began (at least one
// of the two a trigger, both enabled on active objects) and every behaviour on
// each object gets OnTriggerEnter(other) once per begin.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider : public Behaviour {
 public:
  Collider() { _receivesFrameHooks = false; }
  void ReadSettings(Settings& settings) override;

  // World-space bounds, refreshed by the physics step.
  Vector3 boundsMin() const { return _min; }
  Vector3 boundsMax() const { return _max; }

 protected:
  void OnEnable() final;
  void OnDisable() final;

  friend class PhysicsWorld;
  // Computes the world shape from the placement, the centre and the size.
  virtual void UpdateWorldShape() = 0;
  Vector3 _min{0}, _max{0};
  // Oriented box (boxes) or centre and radius (spheres), in world space.
  Vector3 _worldCenter{0};
  Vector3 _axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 _halfExtents{0};
  float _radius = 0;
  bool _isSphere = false;

 public:
  // Last, so that with the size or radius of the concrete type right after
  // them, what the step checks of a resting collider lies together.
  bool isTrigger = false;
  Vector3 center{0, 0, 0};
};

class BoxCollider final : public Collider {
 public:
  Vector3 size{1, 1, 1};
  void ReadSettings(Settings& settings) override;

 private:
  void UpdateWorldShape() override;
};

class SphereCollider final : public Collider {
 public:
  SphereCollider();
  float radius = 0.5f;
  void ReadSettings(Settings& settings) override;

 private:
  void UpdateWorldShape() override;
};

// Finds overlap begins with sort-and-sweep on the axis of largest spread.
class PhysicsWorld {
 public:
  void Add(Collider& c);
  void Remove(Collider& c);
  // A collider in a sleeping region keeps its place in the sweep order but is
  // neither refreshed nor tested; the contacts it had stand as they were.
  void SetAsleep(Collider& c, bool asleep);
  // One physics step: refresh shapes, find begins, tell both sides.
  void Step();
  size_t colliderCount() const { return _colliders.size(); }
  // The enabled colliders (tools draw them); valid until the next add or remove.
  const std::vector<Collider*>& colliders() const { return _colliders; }
  // The overlap test used by Step, for queries.
  static bool Overlaps(const Collider& a, const Collider& b);

 private:
  // One enabled collider, in sweep order: what the step reads of it without
  // touching the collider itself, and what its world shape was computed from,
  // so a resting collider costs a look at its transform's version, its
  // centre and its size.
  struct Slot {
    Collider* collider;
    const Transform* transform;  // its object's (one transform per object)
    uint32_t version;
    bool valid;
    bool sphere;
    bool trigger;
    bool asleep;
    Vector3 center, size;
    Vector3 min, max;
  };
  // Brings a slot's shape up to date with its collider.
  static void Refresh(Slot& s);
  static void Recompute(Slot& s, uint32_t version, const Vector3& size);
  struct Extent {
    float lo, hi;
  };

  std::vector<Slot> _slots;
  std::vector<Collider*> _colliders;       // the slots' colliders, in the same order
  std::vector<Extent> _extents;            // the slots' extents on this step's sweep axis
  std::vector<uint64_t> _touching;         // sorted pairs of instance ids
  std::vector<uint32_t> _asleepIds;        // sorted instance ids of the resting colliders
  std::vector<uint64_t> _restingContacts;  // pairs touching when one side came to rest
  std::vector<uint64_t> _scratch;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> _begins;
  std::vector<Behaviour*> _targets;
};

}  // namespace engine
