#pragma once
// How the engine calls the per-frame hooks of a pass. Each hook's list of
// behaviours is cut into runs of consecutive entries that are called the same
// way, and a run is one call of a run function that loops over its entries:
//
// - For a type known where it is made (SceneObject::AddComponent<T>,
//   Registry::RegisterComponent<T>), the run function calls T's override by
//   name, so the call is direct and an override defined in the header is
//   inlined into the loop. That needs the override to be nameable from here:
//   public, or the type says `friend engine::FrameHooks;` (hot behaviours with
//   protected hooks should). Hooks the type provably leaves to Behaviour never
//   join a list.
// - Otherwise (a type whose override is not nameable here, or one made without
//   its type at hand), with GCC the run function calls the override's own
//   address, taken once when the behaviour joins; elsewhere it goes through
//   the virtual table. An override compiled to a bare return (an empty body)
//   does nothing, so its behaviour does not join that hook's list.
//
// Every call sits in its own exception guard: a hook that throws is logged
// with its type and hook name and the run goes on with the next entry.

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Log.h"

namespace engine {

// What one behaviour type's hooks are called with.
struct FrameHookTable {
  void (*run[4])(Behaviour* const*, size_t, size_t, void (*)(Behaviour*)) = {};  // per hook; null: the generic run
  uint8_t unused = 0;  // a bit per hook the type leaves to Behaviour
};

class FrameHooks {
 public:
  using Target = void (*)(Behaviour*);
  // Calls hook H of every non-null entries[i], begin <= i < end. `target` is
  // the function the generic run calls for each (null for the direct runs).
  using Run = void (*)(Behaviour* const* entries, size_t begin, size_t end, Target target);

  using Table = FrameHookTable;
  static_assert(std::extent_v<decltype(Table::run)> == Behaviour::kFrameHookCount);

  // Gives a behaviour made as exactly a T its type's table.
  template <class T>
  static void Bind(T& behaviour) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    VAVU_ASSERT(typeid(behaviour) == typeid(T), "FrameHooks::Bind: the behaviour is not exactly of its static type");
    Behaviour& b = behaviour;
    b._hookTable = &kTable<T>;
    b._unusedHooks = static_cast<uint8_t>(b._unusedHooks | kTable<T>.unused);
  }

  // How hook H of this behaviour is called: the run function, and the target
  // it passes to it. Entries with equal pairs next to each other share a run.
  template <int H>
  static Run RunFor(const Behaviour& b) {
    return b._hookTable && b._hookTable->run[H] ? b._hookTable->run[H] : &GenericRun<H>;
  }
  template <int H>
  static Target TargetFor(Behaviour& b);

  // Whether `target` is a function that returns at once: its code is a bare
  // return. Only seen where the override's address is known (GCC on x86-64);
  // elsewhere false, and the hook is called.
  static bool ReturnsAtOnce(Target target) noexcept;

  // Logs the exception being handled as thrown by `hook` of `b`.
  static void Failed(Behaviour& b, const char* hook) noexcept;

  static constexpr const char* kHookNames[Behaviour::kFrameHookCount] = {"OnFixedUpdate", "OnUpdate", "OnLateUpdate",
                                                                         "OnGui"};

 private:
  // Whether T's final overrider of a hook can be named from here, and whether
  // it is Behaviour's own (the type does not override it).
#define VAVU_FRAME_HOOK_TRAITS(HOOK)                                                         \
  template <class T>                                                                         \
  static constexpr bool kNameable##HOOK = requires {                                         \
    &T::HOOK;                                                                                \
  };                                                                                         \
  template <class T>                                                                         \
  static constexpr bool LeavesToBase##HOOK() {                                               \
    if constexpr (kNameable##HOOK<T>)                                                        \
      return std::is_same_v<decltype(&T::HOOK), void (Behaviour::*)()>;                      \
    else                                                                                     \
      return false;                                                                          \
  }                                                                                          \
  template <class T>                                                                         \
  static void DirectRun##HOOK(Behaviour* const* entries, size_t begin, size_t end, Target) { \
    for (size_t i = begin; i < end; ++i)                                                     \
      if (Behaviour* b = entries[i]) {                                                       \
        try {                                                                                \
          static_cast<T*>(b)->T::HOOK();                                                     \
        } catch (...) {                                                                      \
          Failed(*b, #HOOK);                                                                 \
        }                                                                                    \
      }                                                                                      \
  }                                                                                          \
  template <class T>                                                                         \
  static constexpr Run DirectRunFor##HOOK() {                                                \
    if constexpr (kNameable##HOOK<T> && !LeavesToBase##HOOK<T>())                            \
      return &DirectRun##HOOK<T>;                                                            \
    else                                                                                     \
      return nullptr;                                                                        \
  }
  VAVU_FRAME_HOOK_TRAITS(OnFixedUpdate)
  VAVU_FRAME_HOOK_TRAITS(OnUpdate)
  VAVU_FRAME_HOOK_TRAITS(OnLateUpdate)
  VAVU_FRAME_HOOK_TRAITS(OnGui)
#undef VAVU_FRAME_HOOK_TRAITS

  template <class T>
  static constexpr Table MakeTable() {
    Table t;
    t.run[Behaviour::FixedUpdateHook] = DirectRunForOnFixedUpdate<T>();
    t.run[Behaviour::UpdateHook] = DirectRunForOnUpdate<T>();
    t.run[Behaviour::LateUpdateHook] = DirectRunForOnLateUpdate<T>();
    t.run[Behaviour::GuiHook] = DirectRunForOnGui<T>();
    t.unused = static_cast<uint8_t>((LeavesToBaseOnFixedUpdate<T>() ? 1u << Behaviour::FixedUpdateHook : 0u) |
                                    (LeavesToBaseOnUpdate<T>() ? 1u << Behaviour::UpdateHook : 0u) |
                                    (LeavesToBaseOnLateUpdate<T>() ? 1u << Behaviour::LateUpdateHook : 0u) |
                                    (LeavesToBaseOnGui<T>() ? 1u << Behaviour::GuiHook : 0u));
    return t;
  }
  template <class T>
  static constexpr Table kTable = MakeTable<T>();

  template <int H>
  static void CallVirtual(Behaviour* b) {
    if constexpr (H == Behaviour::FixedUpdateHook)
      b->OnFixedUpdate();
    else if constexpr (H == Behaviour::UpdateHook)
      b->OnUpdate();
    else if constexpr (H == Behaviour::LateUpdateHook)
      b->OnLateUpdate();
    else
      b->OnGui();
  }

  template <int H>
  static void GenericRun(Behaviour* const* entries, size_t begin, size_t end, Target target) {
    auto call = [target](Behaviour* b) {
      if (!b) return;
      try {
        target(b);
      } catch (...) {
        Failed(*b, kHookNames[H]);
      }
    };
    // A run's entries share one target, so the call's address stays in a
    // register; unrolled, the loop's own branch is taken a quarter as often.
    // Each entry is read just before its call: an earlier call may drop it.
    size_t i = begin;
    for (; i + 4 <= end; i += 4) {
      call(entries[i]);
      call(entries[i + 1]);
      call(entries[i + 2]);
      call(entries[i + 3]);
    }
    for (; i < end; ++i) call(entries[i]);
  }
};

template <int H>
FrameHooks::Target FrameHooks::TargetFor(Behaviour& b) {
  if (b._hookTable && b._hookTable->run[H]) return nullptr;
#if defined(__GNUC__) && !defined(__clang__)
  // GCC names the function a virtual call would reach for this object.
  using Hook = void (Behaviour::*)();
  Hook hook = nullptr;
  if constexpr (H == Behaviour::FixedUpdateHook)
    hook = &Behaviour::OnFixedUpdate;
  else if constexpr (H == Behaviour::UpdateHook)
    hook = &Behaviour::OnUpdate;
  else if constexpr (H == Behaviour::LateUpdateHook)
    hook = &Behaviour::OnLateUpdate;
  else
    hook = &Behaviour::OnGui;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  return reinterpret_cast<Target>(b.*hook);
#pragma GCC diagnostic pop
#else
  (void)b;
  return &CallVirtual<H>;
#endif
}

}  // namespace engine
