#pragma once
// Base of everything with a name and an identity, and the weak reference that
// reads as null once its target has been destroyed.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every Ref to it; cleared when the object dies.
struct Lifeline {
  Object* target = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  // Unique for the life of the process, never reused.
  int instanceId() const { return _instanceId; }
  // True once the object is destroyed for good (Refs read null from then on).
  bool IsDead() const { return _dead; }
  // True from the call of Destroy until the end of the frame, and after.
  bool IsDestroyPending() const { return _destroyPending || _dead; }

  // The lifeline is made on first use, so objects never referenced pay nothing.
  const std::shared_ptr<Lifeline>& lifeline();

 protected:
  // Ends the object's life as seen by Refs. Called by the engine.
  void MarkDead();
  void MarkDestroyPending() { _destroyPending = true; }
  friend class Engine;
  friend class SceneObject;

 private:
  int _instanceId;
  bool _dead = false;
  bool _destroyPending = false;
  std::shared_ptr<Lifeline> _lifeline;
};

// A weak reference that never dangles: it reads as null once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

  T* Get() const { return (_life && _life->target) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
  }
  bool operator==(const T* p) const { return Get() == p; }

  void Reset(T* target = nullptr) {
    if (target == nullptr || target->IsDead()) {
      _ptr = nullptr;
      _life.reset();
      return;
    }
    _ptr = target;
    _life = static_cast<Object*>(target)->lifeline();
  }

 private:
  T* _ptr = nullptr;
  std::shared_ptr<Lifeline> _life;
};

}  // namespace engine
