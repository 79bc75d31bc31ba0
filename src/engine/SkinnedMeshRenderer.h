#pragma once
// Draws a mesh deformed by a skeleton and blend shapes. Settings: "mesh",
// "material"/"materials", "bones" (list of "#Path" references inside the same
// template, one per bind pose), "rootBone" ("#Path"), "blendShapeWeights"
// (list of numbers, 0 to 100), "enabled".
//
// Skinning runs on the CPU here, so the drawing backend and tests see the
// same deformed vertices: blend shapes first, then the bones.

#include <memory>
#include <vector>

#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"  // Ref<Transform>

namespace engine {

class Transform;

class SkinnedMeshRenderer final : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;

  // --- blend shapes (weights 0 to kBlendShapeFullWeight) ---
  float GetBlendShapeWeight(int index) const;
  // An index outside the mesh's shapes is ignored.
  void SetBlendShapeWeight(int index, float weight);
  int blendShapeCount() const { return sharedMesh ? sharedMesh->blendShapeCount() : 0; }

  // --- CPU deformation ---
  // World-space positions and normals of every vertex for the current pose.
  // The output lists are resized, so callers that keep them allocate once.
  void SkinVertices(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const;
  // The same into a mesh (positions and normals in world space; other arrays copied).
  void BakeMesh(Mesh& out) const;

  void ReadSettings(Settings& settings) override;

 private:
  std::vector<float> _weights;
  mutable std::vector<Matrix4x4> _skin;  // scratch, kept between calls
  mutable std::vector<Vector3> _morphed;
  mutable std::vector<Vector3> _morphedNormals;
};

}  // namespace engine
