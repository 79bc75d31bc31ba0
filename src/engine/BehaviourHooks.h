#pragma once
// How the engine calls the per-frame hooks of a pass (OnFixedUpdate, OnUpdate,
// OnLateUpdate, OnGui). A behaviour's hooks are known from its type when it is
// added (SceneObject::AddComponent<T>, Registry::RegisterComponent<T>): a hook
// the type leaves to Behaviour never joins that hook's list, and each hook it
// has is called by its type's run function, one loop over a run of
// consecutive entries of that type:
//
// - Where the engine can name T's override (it is public, or the type says
//   `friend engine::FrameHooks;`), the loop calls it by its qualified name: a
//   direct call, and an override defined in the header is inlined into it.
// - Otherwise the loop calls it through Behaviour's hook. For a final type
//   that call can only reach T's override, and compilers bind it directly.
//
// A hook that exists is called, even when its body is empty: write none. A
// behaviour added without its type at hand (AddComponent(std::unique_ptr))
// has all four hooks, called through its virtual table. Every call sits in its
// own exception guard: a hook that throws is logged with its type and hook
// name and the run goes on with the next entry.

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Log.h"

namespace engine {

// What one behaviour type's hooks are called with.
struct FrameHookTable {
  // Calls one hook of every non-null entries[i], begin <= i < end.
  using Run = void (*)(Behaviour* const* entries, size_t begin, size_t end);
  Run run[4] = {};  // per hook (a Behaviour::FrameHook); null: the type leaves it to Behaviour
};

class FrameHooks {
 public:
  using Run = FrameHookTable::Run;
  using Table = FrameHookTable;
  static_assert(std::extent_v<decltype(Table::run)> == Behaviour::kFrameHookCount);

  // Gives a behaviour made as exactly a T its type's table.
  template <class T>
  static void Bind(T& behaviour) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    VAVU_ASSERT(typeid(behaviour) == typeid(T), "FrameHooks::Bind(): the behaviour is not exactly of its static type");
    static_cast<Behaviour&>(behaviour)._hookTable = &kTable<T>;
  }

  // The table a behaviour's hooks are called with.
  // Made without its type at hand, it has every hook, called through its virtual table.
  static const Table& TableOf(const Behaviour& b);

  // Logs the exception being handled as thrown by `hook` of `b`.
  static void Failed(Behaviour& b, const char* hook) noexcept;

  static constexpr const char* kHookNames[Behaviour::kFrameHookCount] = {"OnFixedUpdate", "OnUpdate", "OnLateUpdate",
                                                                         "OnGui"};

 private:
  // Whether T's final overrider of hook H can be named from here (Behaviour's
  // own can: the engine is its friend, so a hook that cannot be named is an
  // override), and the call of it.
  template <class T, int H>
  static constexpr bool Nameable() {
    if constexpr (H == Behaviour::FixedUpdateHook) return requires {
        &T::OnFixedUpdate;
      };
    else if constexpr (H == Behaviour::UpdateHook)
      return requires { &T::OnUpdate; };
    else if constexpr (H == Behaviour::LateUpdateHook)
      return requires { &T::OnLateUpdate; };
    else
      return requires { &T::OnGui; };
  }
  template <class T, int H>
  static constexpr bool LeavesToBase() {
    using Own = void (Behaviour::*)();
    if constexpr (!Nameable<T, H>())
      return false;
    else if constexpr (H == Behaviour::FixedUpdateHook)
      return std::is_same_v<decltype(&T::OnFixedUpdate), Own>;
    else if constexpr (H == Behaviour::UpdateHook)
      return std::is_same_v<decltype(&T::OnUpdate), Own>;
    else if constexpr (H == Behaviour::LateUpdateHook)
      return std::is_same_v<decltype(&T::OnLateUpdate), Own>;
    else
      return std::is_same_v<decltype(&T::OnGui), Own>;
  }

  // Calls hook H of `t`, an object of exactly type T (Behaviour: any type).
  template <class T, int H>
  static void Call(T& t) {
    if constexpr (!std::is_same_v<T, Behaviour> && Nameable<T, H>()) {
      if constexpr (H == Behaviour::FixedUpdateHook)
        t.T::OnFixedUpdate();
      else if constexpr (H == Behaviour::UpdateHook)
        t.T::OnUpdate();
      else if constexpr (H == Behaviour::LateUpdateHook)
        t.T::OnLateUpdate();
      else
        t.T::OnGui();
    } else {
      Behaviour& b = t;
      if constexpr (H == Behaviour::FixedUpdateHook)
        b.OnFixedUpdate();
      else if constexpr (H == Behaviour::UpdateHook)
        b.OnUpdate();
      else if constexpr (H == Behaviour::LateUpdateHook)
        b.OnLateUpdate();
      else
        b.OnGui();
    }
  }

  // Each entry is read just before its call: an earlier call may drop it.
  template <class T, int H>
  static void RunOf(Behaviour* const* entries, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      if (Behaviour* b = entries[i]) {
        try {
          Call<T, H>(static_cast<T&>(*b));
        } catch (...) {
          Failed(*b, kHookNames[H]);
        }
      }
  }

  template <class T, int H>
  static constexpr Run RunFor() {
    if constexpr (!std::is_same_v<T, Behaviour> && LeavesToBase<T, H>())
      return nullptr;
    else
      return &RunOf<T, H>;
  }
  template <class T>
  static constexpr Table MakeTable() {
    Table t;
    t.run[Behaviour::FixedUpdateHook] = RunFor<T, Behaviour::FixedUpdateHook>();
    t.run[Behaviour::UpdateHook] = RunFor<T, Behaviour::UpdateHook>();
    t.run[Behaviour::LateUpdateHook] = RunFor<T, Behaviour::LateUpdateHook>();
    t.run[Behaviour::GuiHook] = RunFor<T, Behaviour::GuiHook>();
    return t;
  }
  template <class T>
  static constexpr Table kTable = MakeTable<T>();
};

inline const FrameHooks::Table& FrameHooks::TableOf(const Behaviour& b) {
  return b._hookTable ? *b._hookTable : kTable<Behaviour>;
}

}  // namespace engine
