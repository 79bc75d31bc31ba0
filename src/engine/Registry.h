#pragma once
// Names of component and data-asset types, so templates and asset files can
// make them by name. Registration is explicit (each layer and subsystem has a
// Register function) so static libraries never drop a type.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/BehaviourHooks.h"

namespace engine {

class Component;
class Asset;

class Registry {
 public:
  using ComponentFactory = std::function<std::unique_ptr<Component>()>;
  using AssetFactory = std::function<std::unique_ptr<Asset>()>;

  template <class T>
  static void RegisterComponent(const std::string& name) {
    AddComponent(name, typeid(T), [] {
      auto made = std::make_unique<T>();
      if constexpr (std::is_base_of_v<Behaviour, T>) FrameHooks::Bind<T>(*made);
      return std::unique_ptr<Component>(std::move(made));
    });
  }
  template <class T>
  static void RegisterAsset(const std::string& name) {
    AddAsset(name, typeid(T), [] { return std::unique_ptr<Asset>(std::make_unique<T>()); });
  }

  static std::unique_ptr<Component> MakeComponent(std::string_view name);
  static std::unique_ptr<Asset> MakeAsset(std::string_view name);
  static bool HasComponent(std::string_view name);
  static bool HasAsset(std::string_view name);
  // The registered name of a type ("" when it is not registered).
  static std::string NameOf(const std::type_info& type);

 private:
  static void AddComponent(std::string name, const std::type_info& type, ComponentFactory factory);
  static void AddAsset(std::string name, const std::type_info& type, AssetFactory factory);
};

// Registers the engine's own component and asset types (called by Engine).
void RegisterEngineTypes();

}  // namespace engine
