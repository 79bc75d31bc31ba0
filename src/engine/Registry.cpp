#include "engine/Registry.h"

#include <map>
#include <unordered_map>

#include "engine/Asset.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/MediaTypes.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
struct RegistryState {
  // The transparent comparison lets find and contains take a string_view without building a
  // std::string.
  std::map<std::string, Registry::ComponentFactory, std::less<>> components;
  std::map<std::string, Registry::AssetFactory, std::less<>> assets;
  std::unordered_map<std::type_index, std::string> names;
};
// Types are named for the whole process, not for one engine: the tools build
// from templates with no engine, and each engine's start registers the same
// names again.
RegistryState& state() {
  static RegistryState s;
  return s;
}
}  // namespace

void Registry::AddComponent(std::string name, const std::type_info& type, ComponentFactory factory) {
  // Copies the name before the next line moves it away, so the order matters. Registering a name
  // again replaces its factory.
  state().names[std::type_index(type)] = name;
  state().components[std::move(name)] = std::move(factory);
}

void Registry::AddAsset(std::string name, const std::type_info& type, AssetFactory factory) {
  state().names[std::type_index(type)] = name;
  state().assets[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> Registry::MakeComponent(std::string_view name) {
  auto it = state().components.find(name);
  return it == state().components.end() ? nullptr : it->second();
}

std::unique_ptr<Asset> Registry::MakeAsset(std::string_view name) {
  auto it = state().assets.find(name);
  return it == state().assets.end() ? nullptr : it->second();
}

bool Registry::HasComponent(std::string_view name) { return state().components.contains(name); }
bool Registry::HasAsset(std::string_view name) { return state().assets.contains(name); }

std::string Registry::NameOf(const std::type_info& type) {
  auto it = state().names.find(std::type_index(type));
  return it == state().names.end() ? std::string() : it->second;
}

// typeid on the dereferenced object yields the most derived type, so a call through an Asset
// pointer still finds the concrete name.
std::string Asset::TypeName() const { return Registry::NameOf(typeid(*this)); }

void RegisterEngineTypes() {
  Registry::RegisterComponent<BoxCollider>("BoxCollider");
  Registry::RegisterComponent<SphereCollider>("SphereCollider");
  Registry::RegisterComponent<ParticleSystem>("ParticleSystem");
  RegisterMediaTypes();
  Resources::RegisterLoader<Template>([](const std::string& path) -> std::shared_ptr<Template> {
    std::string text, file;
    if (!Resources::ReadFile(path, {".json"}, text, &file)) return nullptr;
    return Template::FromText(text, file);
  });
  Resources::RegisterLoader<TextAsset>([](const std::string& path) -> std::shared_ptr<TextAsset> {
    std::string bytes;
    // Extensions are tried in order and the bare path comes last, so "notes" prefers notes.txt.
    if (!Resources::ReadFile(path, {".txt", ".json", ".xml", ".bytes", ""}, bytes)) return nullptr;
    return std::make_shared<TextAsset>(std::move(bytes));
  });
  RegisterAudioTypes();
  RegisterRenderTypes();
}

}  // namespace engine
