#pragma once
// A public name for one member of a subsystem's state in the current context
// (engine/Context.h). It holds nothing itself: every use reaches that member of
// the running engine's state, so a class can keep naming a setting or a hook
// as `Class::name` (`ADUtil::ScreenWidth = 720`, `X::tickers->push_back(f)`)
// while the value lives in the context and starts fresh with each engine.
//
//   struct ADUtilState { int screenWidth = 0; };
//   class ADUtil {
//    public:
//     static inline engine::ContextField<&ADUtilState::screenWidth> ScreenWidth;
//   };
//
// Main thread only, like the context.

#include <type_traits>
#include <utility>

#include "engine/Context.h"

namespace engine {

template <auto Member>
class ContextField;

template <class State, class T, T State::*Member>
class ContextField<Member> {
 public:
  // The member in the current context's state (made on first use).
  static T& get() { return Context::Current().Get<State>().*Member; }

  operator T&() const { return get(); }
  T& operator*() const { return get(); }
  // Plain and smart pointers reach their object (`inst->Method()`); other
  // values reach their members (`tickers->push_back(f)`).
  decltype(auto) operator->() const {
    if constexpr (std::is_pointer_v<T>)
      return get();
    else if constexpr (requires(T & t) { t.operator->(); })
      return (get());
    else
      return &get();
  }
  // Also takes braced values: `size = {720, 510}`.
  const ContextField& operator=(const T& v) const {
    get() = v;
    return *this;
  }
  const ContextField& operator=(T&& v) const {
    get() = std::move(v);
    return *this;
  }
  template <class U>
  requires(std::is_assignable_v<T&, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
           !std::is_same_v<std::remove_cvref_t<U>, ContextField>) const ContextField&
  operator=(U&& v) const {
    get() = std::forward<U>(v);
    return *this;
  }
  // Callable members (hooks) are called through the name.
  template <class... A>
  requires std::is_invocable_v<T&, A&&...>
  decltype(auto) operator()(A&&... a) const { return get()(std::forward<A>(a)...); }
  explicit operator bool() const requires requires(const T& t) { static_cast<bool>(t); }
  { return static_cast<bool>(get()); }
  friend bool operator==(const ContextField&, const T& b) requires requires(const T& x) { x == x; }
  { return get() == b; }
};

}  // namespace engine
