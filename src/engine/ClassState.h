#pragma once
// Class-level ("static") state with one owner: the running session. A field
// declared as `static inline engine::ClassField<T> name{initial};` reads and
// writes like a class-level variable, but every engine starts it afresh: when an
// engine is created or destroyed, each field in use is put back to its initial
// value (newest first), so no reset list is kept by hand and tests, benchmarks
// and boots in one process never see each other's state.
//
// Fields are main-thread state, like the rest of the object model; work from
// other threads goes through the main-thread queue.

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

class ClassFieldBase;

// The session that owns every class-level field.
class ClassState {
 public:
  // Puts every field in use back to its initial value and starts a new
  // session. The engine calls it when it is created and when it goes.
  static void Reset();
  // Bumped by every Reset(); a field whose stamp differs starts afresh on its
  // next use.
  static uint64_t generation() { return _generation; }

 private:
  friend class ClassFieldBase;
  static inline uint64_t _generation = 1;
  static inline ClassFieldBase* _inUse = nullptr;  // newest first
};

class ClassFieldBase {
 public:
  ClassFieldBase() = default;
  ClassFieldBase(const ClassFieldBase&) = delete;
  ClassFieldBase& operator=(const ClassFieldBase&) = delete;

 protected:
  ~ClassFieldBase() = default;
  bool Stale() const { return _stamp != ClassState::_generation; }
  void Join() {
    _stamp = ClassState::_generation;
    _next = ClassState::_inUse;
    ClassState::_inUse = this;
  }

 private:
  friend class ClassState;
  virtual void Clear() = 0;
  uint64_t _stamp = 0;
  ClassFieldBase* _next = nullptr;
};

template <class T>
class ClassField final : public ClassFieldBase {
 public:
  ClassField() = default;
  // The initial value is kept and copied in at the start of each session.
  template <class... Args>
  requires(sizeof...(Args) > 0 && std::is_constructible_v<T, Args&&...> && std::is_copy_constructible_v<T>)
      ClassField(Args&&... args)
      : _initial(std::in_place, std::forward<Args>(args)...) {}

  T& get() {
    if (Stale()) {
      if (_initial)
        _value.emplace(*_initial);
      else
        _value.emplace();
      Join();
    }
    return *_value;
  }
  operator T&() { return get(); }
  T& operator*() { return get(); }
  // Plain and smart pointers reach their object (`inst->Method()`); other
  // values reach their members (`_dictWindows->find(id)`).
  decltype(auto) operator->() {
    if constexpr (std::is_pointer_v<T>)
      return get();
    else if constexpr (requires(T & t) { t.operator->(); })
      return (get());
    else
      return &get();
  }
  template <class U>
  requires std::is_assignable_v<T&, U&&> ClassField& operator=(U&& v) {
    get() = std::forward<U>(v);
    return *this;
  }
  explicit operator bool() requires requires(const T& t) { static_cast<bool>(t); }
  { return static_cast<bool>(get()); }

 private:
  void Clear() override { _value.reset(); }
  std::optional<T> _initial;
  std::optional<T> _value;
};

inline void ClassState::Reset() {
  // Values are dropped after the session has moved on, so a destructor that
  // reaches another field finds it fresh instead of half cleared.
  ++_generation;
  ClassFieldBase* f = _inUse;
  _inUse = nullptr;
  while (f) {
    ClassFieldBase* next = f->_next;
    f->_stamp = 0;
    f->_next = nullptr;
    f->Clear();
    f = next;
  }
}

}  // namespace engine
