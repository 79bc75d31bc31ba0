#include "engine/MediaTypes.h"

#include <fmt/format.h>

#include "engine/Animator.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Texture.h"

namespace engine {

void RegisterMediaTypes() {
  Shader::RegisterBuiltIns();
  Registry::RegisterComponent<MeshRenderer>("MeshRenderer");
  Registry::RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  Resources::RegisterLoader<Mesh>([](const std::string& path) -> std::shared_ptr<Mesh> {
    if (auto builtIn = Mesh::BuiltIn(path)) return builtIn;
    std::string text, file;
    if (!Resources::ReadFile(path, {".json"}, text, &file)) return nullptr;
    return Mesh::FromText(text, file);
  });
  Resources::RegisterLoader<Material>([](const std::string& path) -> std::shared_ptr<Material> {
    std::string text, file;
    if (!Resources::ReadFile(path, {".json"}, text, &file)) return nullptr;
    return Material::FromText(text, file);
  });
  Resources::RegisterLoader<Texture>([](const std::string& path) -> std::shared_ptr<Texture> {
    std::string bytes, file;
    if (!Resources::ReadFile(path, {".png"}, bytes, &file)) return nullptr;
    auto tex = std::make_shared<Texture>();
    if (!tex->LoadPng(bytes)) {
      Log::Error(fmt::format("Texture: '{}' is not a readable PNG image", file));
      return nullptr;
    }
    return tex;
  });
  RegisterAnimationTypes();
}

}  // namespace engine
