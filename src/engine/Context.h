#pragma once
// Where the state of a session lives. Each subsystem keeps its state in one
// plain struct; the context holds one of each, made on first use and
// destroyed with the context, newest first. The running engine owns the
// context (it is made and goes with the engine), so a test that makes an
// engine starts with every subsystem fresh and no reset list is kept by hand.
//
// A subsystem's static calls stay thin functions over the current context:
//
//   struct InputState { ... };                     // in the subsystem's header or .cpp
//   InputState& S() { return engine::Context::Current().Get<InputState>(); }
//
// Main thread only, like the object model; state that other threads read is
// kept outside the context, named so and atomic (see Log).

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "engine/Log.h"

namespace engine {

class Lifecycle;

class Context {
 public:
  Context() : _slots(kFixedSlots) {}
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The current context: the running engine's.
  static Context& Current() {
    VAVU_ASSERT(_current != nullptr, "Context::Current(): no engine exists");
    return *_current;
  }
  static Context* current() { return _current; }
  static bool Exists() { return _current != nullptr; }
  // The owner makes its context current when it starts and clears it when it
  // goes (the engine does both).
  static void SetCurrent(Context* context) { _current = context; }

  // The engine that owns this context; the object model reaches it through
  // Lifecycle::current(), so the current context is the one current pointer.
  Lifecycle* owner() const { return _owner; }
  void SetOwner(Lifecycle* owner) { _owner = owner; }

  // The states much of the code reads every frame (the clocks, the cameras)
  // take the first slots, reached with no lookup of their number and no
  // bounds check; such a state names its slot:
  //   static constexpr size_t kContextSlot = Context::kTimeSlot;
  enum FixedSlot : size_t { kTimeSlot, kCameraSlot, kFixedSlots };

  // The state of type T, value-initialised on first use.
  template <class T>
  T& Get() {
    const size_t id = TypeId<T>();
    if (HasFixedSlot<T> || id < _slots.size())
      if (void* state = _slots[id].state) return *static_cast<T*>(state);
    // The first use is out of line, so every accessor stays a few loads.
    return *static_cast<T*>(Make(
        id, [] { return static_cast<void*>(std::make_unique<T>().release()); },
        [](void* p) { delete static_cast<T*>(p); }));
  }
  // The state of type T if it has been made.
  template <class T>
  T* Find() const {
    const size_t id = TypeId<T>();
    return id < _slots.size() ? static_cast<T*>(_slots[id].state) : nullptr;
  }

 private:
  struct Slot {
    void* state = nullptr;
    void (*destroy)(void*) = nullptr;
  };

  // A small number per state type, handed out on first use in the process;
  // it names a type, it holds no session state.
  static size_t NextTypeId() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  template <class T>
  static constexpr bool HasFixedSlot = requires {
    T::kContextSlot;
  };
  template <class T>
  static size_t TypeId() {
    if constexpr (HasFixedSlot<T>) {
      static_assert(T::kContextSlot < kFixedSlots, "Context: a fixed slot past kFixedSlots");
      return T::kContextSlot;
    } else {
      static const size_t id = kFixedSlots + NextTypeId();
      return id;
    }
  }

  void* Make(size_t id, void* (*make)(), void (*destroy)(void*));

  std::vector<Slot> _slots;
  std::vector<size_t> _order;  // creation order; destroyed in reverse
  Lifecycle* _owner = nullptr;
  static inline Context* _current = nullptr;
};

}  // namespace engine
