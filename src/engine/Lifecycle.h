#pragma once
// What the object model reports to the running engine: a component joined an
// object, a behaviour's enabled or active state may have changed, a root
// object needs the active scene. SceneObject, Component and Transform speak
// only to this interface, so the object model does not depend on the engine
// that owns and runs it; the engine implements it while it exists.

#include "engine/Context.h"
#include "engine/Log.h"

namespace engine {

class Behaviour;
class Component;
class Scene;

class Lifecycle {
 public:
  // The running engine's, or null when no engine exists.
  // It is the owner of the current context: there is no second pointer.
  static Lifecycle* current() {
    Context* context = Context::current();
    return context ? context->owner() : nullptr;
  }
  static Lifecycle& Current() {
    Lifecycle* lifecycle = current();
    VAVU_ASSERT(lifecycle != nullptr, "Lifecycle::Current(): no engine exists");
    return *lifecycle;
  }

  virtual void OnComponentAdded(Component& component) = 0;
  // A component's enabled or active state may have changed.
  virtual void RefreshComponent(Component& component) = 0;
  virtual void RefreshBehaviour(Behaviour& behaviour) = 0;
  // A component is being freed while still listed by type.
  virtual void OnComponentGone(Component& component) = 0;
  virtual Scene& activeScene() = 0;

 protected:
  Lifecycle() = default;
  ~Lifecycle() = default;
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;
};

}  // namespace engine
