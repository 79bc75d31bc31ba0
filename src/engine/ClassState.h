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
  // A field that goes before the session ends (a function's static at exit,
  // while an engine kept in an older static still lives) leaves the list of
  // fields in use, so the session's end never reaches a destroyed field.
  ~ClassFieldBase() {
    if (Stale()) return;
    for (ClassFieldBase** p = &ClassState::_inUse; *p; p = &(*p)->_next)
      if (*p == this) {
        *p = _next;
        break;
      }
  }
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
  ClassField() : _start([](ClassField& f) { f._value.emplace(); }) {}
  // The initial value is kept and copied in at the start of each session.
  template <class... Args>
  requires(sizeof...(Args) > 0 && std::is_constructible_v<T, Args&&...> &&
           std::is_copy_constructible_v<T>) explicit ClassField(Args&&... args)
      : _initial(std::in_place, std::forward<Args>(args)...),
        _start([](ClassField& f) { f._value.emplace(*f._initial); }) {}

  T& get() {
    if (Stale()) {
      _start(*this);
      Join();
    }
    return *_value;
  }
  // A read also starts the session's value, so it counts as a use.
  const T& get() const { return const_cast<ClassField*>(this)->get(); }
  operator T&() { return get(); }
  operator const T&() const { return get(); }
  friend bool operator==(const ClassField& a, const T& b) requires requires(const T& x) { x == x; }
  { return a.get() == b; }
  // The value itself (for pointer fields, the pointer).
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
  // Also takes braced values: `size = {720, 510}`.
  ClassField& operator=(const T& v) {
    get() = v;
    return *this;
  }
  ClassField& operator=(T&& v) {
    get() = std::move(v);
    return *this;
  }
  template <class U>
  requires(std::is_assignable_v<T&, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T>) ClassField& operator=(U&& v) {
    get() = std::forward<U>(v);
    return *this;
  }
  // Callable fields (hooks) are called through the field.
  template <class... A>
  requires std::is_invocable_v<T&, A&&...>
  decltype(auto) operator()(A&&... a) { return get()(std::forward<A>(a)...); }
  explicit operator bool() requires requires(const T& t) { static_cast<bool>(t); }
  { return static_cast<bool>(get()); }

 private:
  void Clear() override { _value.reset(); }
  std::optional<T> _initial;
  void (*_start)(ClassField&);  // puts the initial value in place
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
