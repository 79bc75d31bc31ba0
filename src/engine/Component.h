#pragma once
// Components attach to scene objects; behaviours are components with lifecycle
// hooks that the engine calls in the order of a frame.

#include <cstdint>
#include <string>

#include "engine/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Settings;
class Collider;
class FrameHooks;
struct FrameHookTable;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& sceneObject() const { return *_owner; }
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // Reads the component's authored settings by name; an absent setting keeps
  // the field's current value, so overrides can be applied on top.
  virtual void ReadSettings(Settings& settings);

  // Behaviours say so at construction, so the engine tells them apart without a cast.
  bool isBehaviour() const { return _isBehaviour; }

  // The type name the component is registered under ("" when unregistered).
  std::string TypeName() const;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Behaviour;
  friend class ComponentIndex;
  // Its places in the engine's two indexes by type (see ComponentIndex).
  struct IndexSlot {
    int bucket = -1;
    int slot = -1;
  };
  SceneObject* _owner = nullptr;
  IndexSlot _indexSlots[2];
  bool _isBehaviour = false;
};

class Behaviour : public Component {
 public:
  Behaviour() { _isBehaviour = true; }
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return _live; }

 protected:
  // Hooks, in the order of a frame. A hook that throws is logged as an
  // Exception naming the behaviour's type and the frame goes on.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnPause(bool paused) { (void)paused; }

  // Behaviours that need no per-frame hooks (colliders, pure data holders) set
  // this in their constructor to stay out of the update lists.
  bool _receivesFrameHooks = true;
  // Whether its region sleeps (see engine/Sleep.h).
  bool resting() const { return _asleep; }
  // Behaviours whose per-frame work must go on wherever they are (it draws
  // from a source other work shares) clear this: their hooks keep running in
  // a sleeping region, and resting() tells them it sleeps.
  bool _restsWithRegion = true;

 private:
  friend class Engine;
  friend class FrameHooks;
  // The per-frame hooks (OnFixedUpdate, OnUpdate, OnLateUpdate, OnGui, in the
  // order of a frame). A type's own overrides are found when it is added (see
  // FrameHooks), and a hook it leaves to Behaviour is never called. They are
  // private so that no override calls them.
  enum FrameHook : uint8_t { FixedUpdateHook, UpdateHook, LateUpdateHook, GuiHook, kFrameHookCount };
  virtual void OnFixedUpdate() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnGui() {}

  const FrameHookTable* _hookTable = nullptr;  // its type's, when it was made with its type at hand
  int _hookSlots[kFrameHookCount] = {-1, -1, -1, -1};
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _live = false;
  bool _joinQueued = false;
  bool _asleep = false;  // in a sleeping region
  int _slot = -1;
};

}  // namespace engine
