#pragma once
// Draws one mesh with its materials (one per submesh). Settings: "mesh"
// (resource path, "Meshes/Cube" and the other built-in shapes included),
// "material" or "materials" (resource paths), "enabled".

#include <memory>

#include "engine/Mesh.h"
#include "engine/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;

  void ReadSettings(Settings& settings) override;
};

}  // namespace engine
