#pragma once
// A callable that can be compared: two delegates are equal when they call the
// same method on the same object, the same free function, or are copies of
// one wrapped lambda. Listener tables and timers rely on this to remove "the
// same handler" later with an equal value.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/Object.h"

namespace app {

namespace detail {
// Identities of wrapped lambdas, for the whole process (an id names a lambda,
// it holds no session state); atomic because delegates may be made on any thread.
inline std::atomic<uint64_t> nextDelegateId{1};

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using Result = R;

  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A free function; its identity is the function itself.
  Delegate(R (*function)(Args...)) {
    if (function == nullptr) return;
    _kind = Kind::Free;
    _type = &typeid(function);
    std::memcpy(_method, &function, sizeof(function));
    _thunk = [](const Delegate& d, Args&&... args) -> R {
      R (*fn)(Args...);
      std::memcpy(&fn, d._method, sizeof(fn));
      return fn(std::forward<Args>(args)...);
    };
  }

  // A method bound to an object; its identity is (object, method). When the
  // object is an engine object, the delegate does not keep it alive and
  // calling it after the object was destroyed does nothing.
  template <class T, class C>
  requires std::is_base_of_v<C, T> Delegate(T* object, R (C::*method)(Args...)) {
    BindMember<C>(static_cast<C*>(object), method);
    Guard(object);
  }
  template <class T, class C>
  requires std::is_base_of_v<C, T> Delegate(const T* object, R (C::*method)(Args...) const) {
    BindMember<const C>(static_cast<const C*>(object), method);
    Guard(object);
  }

  // Any other callable (a lambda, a function object). It gets an identity of
  // its own that its copies share, so keep the delegate to remove it later.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
           !std::is_function_v<std::remove_reference_t<F>> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
      Delegate(F&& callable) {
    using Fn = std::decay_t<F>;
    if constexpr (detail::IsStdFunction<Fn>::value) {
      // An empty std::function makes an empty delegate, so callers' empty tests hold.
      if (!callable) return;
    }
    _kind = Kind::Callable;
    _id = detail::nextDelegateId.fetch_add(1, std::memory_order_relaxed);
    _functor = std::make_shared<Fn>(std::forward<F>(callable));
    _thunk = [](const Delegate& d, Args&&... args) -> R {
      return std::invoke(*static_cast<Fn*>(d._functor.get()), std::forward<Args>(args)...);
    };
  }

  // Calls the target. An empty delegate means that nobody is told, and a
  // method whose engine object is gone is skipped: both yield R{}.
  R operator()(Args... args) const {
    if (_thunk == nullptr || (_life && _life->target == nullptr)) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return _thunk(*this, std::forward<Args>(args)...);
  }

  bool empty() const { return _thunk == nullptr; }
  explicit operator bool() const { return _thunk != nullptr; }
  // The bound object of a method delegate, null otherwise.
  const void* target() const { return _target; }
  // False only for a method delegate whose engine object has been destroyed.
  bool IsTargetAlive() const { return !_life || _life->target != nullptr; }

  bool operator==(const Delegate& o) const {
    if (_kind != o._kind) return false;
    switch (_kind) {
      case Kind::Empty:
        return true;
      case Kind::Callable:
        return _id == o._id;
      case Kind::Free:
      case Kind::Member:
        return _target == o._target && *_type == *o._type && std::memcmp(_method, o._method, kMethodBytes) == 0;
    }
    return false;
  }
  bool operator==(std::nullptr_t) const { return empty(); }

 private:
  enum class Kind : uint8_t { Empty, Free, Member, Callable };
  using Thunk = R (*)(const Delegate&, Args&&...);
  // Member pointers are one or two words in the ABIs we build for.
  static constexpr size_t kMethodBytes = 2 * sizeof(void*);

  template <class C, class M>
  void BindMember(C* object, M method) {
    static_assert(sizeof(M) <= kMethodBytes, "Delegate: member pointer too large");
    if (object == nullptr || method == nullptr) return;
    _kind = Kind::Member;
    _target = object;
    _type = &typeid(M);
    std::memcpy(_method, &method, sizeof(M));
    _thunk = [](const Delegate& d, Args&&... args) -> R {
      M m;
      std::memcpy(&m, d._method, sizeof(M));
      return (static_cast<C*>(const_cast<void*>(d._target))->*m)(std::forward<Args>(args)...);
    };
  }

  // An engine object is watched through its lifeline, so a call after its
  // destruction is skipped instead of reaching freed memory.
  template <class T>
  void Guard(const T* object) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      if (_kind == Kind::Member) _life = const_cast<T*>(object)->lifeline();
    }
  }

  Thunk _thunk = nullptr;
  Kind _kind = Kind::Empty;
  const void* _target = nullptr;
  const std::type_info* _type = nullptr;
  alignas(void*) unsigned char _method[kMethodBytes] = {};
  uint64_t _id = 0;
  std::shared_ptr<void> _functor;
  std::shared_ptr<engine::Lifeline> _life;
};

}  // namespace app
