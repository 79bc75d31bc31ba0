#pragma once
// Draws one mesh with its materials (one per submesh). Settings: "mesh"
// (resource path, "Meshes/Cube" and the other built-in shapes included),
// "material" or "materials" (resource paths), "enabled".

#include "engine/Mesh.h"
#include "engine/Renderer.h"

#include <memory>

namespace engine {

class MeshRenderer final : public Renderer {
public:
  std::shared_ptr<Mesh> mesh;

  void ReadSettings(Settings& settings) override;
};

}  // namespace engine
