#pragma once
// Merges skinned meshes that share one skeleton into a single mesh on one
// skinned-mesh renderer: one draw instead of several. Every added mesh must
// be skinned to the base's bones in the same order (bone indices are taken
// over unchanged) and have one texture coordinate per vertex; all triangles
// end up in one submesh.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Mesh.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace body_effects {

// A missing argument of the combiner: the message and the argument's name.
class InvalidArgument : public std::invalid_argument {
 public:
  InvalidArgument(const std::string& message, std::string paramName)
      : std::invalid_argument(message), _paramName(std::move(paramName)) {}
  const std::string& paramName() const { return _paramName; }

 private:
  std::string _paramName;
};

class CharMeshCombiner {
 public:
  // The arrays of one source mesh.
  struct MeshComponent {
    std::vector<engine::Vector3> Verts;
    std::vector<engine::Vector3> Normals;
    std::vector<engine::Vector2> Uvs;
    std::vector<int32_t> Triangles;
    // One per vertex; all-zero weights when the mesh has none.
    std::vector<engine::BoneWeight> Weights;
    static MeshComponent Capture(const engine::Mesh& mesh);
  };

  // Throws InvalidArgument ("BaseMesh must not be null." / "baseMesh", then
  // "Renderer must not be null." / "renderer"); nothing is created then.
  CharMeshCombiner(engine::SkinnedMeshRenderer* renderer, const std::shared_ptr<engine::Mesh>& baseMesh);

  const std::shared_ptr<engine::Mesh>& Mesh() const { return _mesh; }
  engine::SkinnedMeshRenderer* Renderer() const { return _renderer; }
  // The base and then each present mesh of the list, in order.
  void CombineMesh(const std::vector<std::shared_ptr<engine::Mesh>>& meshes);
  const std::vector<MeshComponent>& components() const { return _components; }

 private:
  std::vector<MeshComponent> _components;
  MeshComponent _baseMeshComponent;
  std::shared_ptr<engine::Mesh> _mesh;
  engine::SkinnedMeshRenderer* _renderer = nullptr;
};

}  // namespace body_effects
