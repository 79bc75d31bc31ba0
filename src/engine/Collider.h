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
  bool isTrigger = false;
  Vector3 center{0, 0, 0};

 private:
  friend class PhysicsWorld;
  // What the world shape was last computed from, right after what the step
  // compares it with, so a resting collider is checked on few cache lines.
  bool _shapeValid = false;
  uint32_t _shapeVersion = 0;
  Vector3 _shapeCenter{0};
  Vector3 _shapeSize{0};

 public:
  void ReadSettings(Settings& settings) override;

  // World-space bounds, refreshed by the physics step.
  Vector3 boundsMin() const { return _min; }
  Vector3 boundsMax() const { return _max; }

 protected:
  void OnEnable() final;
  void OnDisable() final;

  friend class PhysicsWorld;
  virtual void UpdateWorldShape() = 0;
  // Recomputes the world shape only when the placement, the centre or the
  // size changed since the last step: resting triggers cost a comparison.
  void RefreshWorldShape();
  Vector3 _min{0}, _max{0};
  // Oriented box (boxes) or centre and radius (spheres), in world space.
  Vector3 _worldCenter{0};
  Vector3 _axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 _halfExtents{0};
  float _radius = 0;
  bool _isSphere = false;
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
  // One physics step: refresh shapes, find begins, tell both sides.
  void Step();
  size_t colliderCount() const { return _colliders.size(); }
  // The enabled colliders (tools draw them); valid until the next add or remove.
  const std::vector<Collider*>& colliders() const { return _colliders; }
  // The overlap test used by Step, for queries.
  static bool Overlaps(const Collider& a, const Collider& b);

 private:
  // A collider's place on the sweep axis, with what the sweep tests before
  // it looks at the collider itself, in one contiguous array.
  struct Proxy {
    float lo, hi;
    Collider* collider;
    const SceneObject* owner;
    bool trigger;
  };
  std::vector<Collider*> _colliders;  // in sweep order from the last step
  std::vector<Proxy> _proxies;
  std::vector<uint64_t> _touching;  // sorted pairs of instance ids
  std::vector<uint64_t> _scratch;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> _begins;
  std::vector<Behaviour*> _targets;
};

}  // namespace engine
