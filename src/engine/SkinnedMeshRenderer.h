#pragma once
// Draws a mesh deformed by a skeleton and blend shapes. Settings: "mesh",
// "material"/"materials", "bones" (list of "#Path" references inside the same
// template, one per bind pose), "rootBone" ("#Path"), "blendShapeWeights"
// (list of numbers, 0 to 100), "enabled".
//
// Deformation: blend shapes first, then the bones. The drawing backend skins
// on the GPU from SkinMatrices when no blend shape is at work, and draws the
// vertices of SkinVertices otherwise; both give the same result.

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
  // The skinning matrix of every bind pose for the current pose (the bone's
  // world matrix times its bind pose; a missing bone stands at the renderer)
  // and the matrix for vertices no bone weighs. False, with nothing written,
  // where only SkinVertices can deform the mesh: a blend shape has weight, the
  // mesh has no bone weights, or it has more than `maxBones` bind poses.
  bool SkinMatrices(std::vector<Matrix4x4>& out, Matrix4x4& unweighted, size_t maxBones) const;

  void ReadSettings(Settings& settings) override;

 private:
  std::vector<float> _weights;
  mutable std::vector<Matrix4x4> _skin;  // scratch, kept between calls
  mutable std::vector<Vector3> _morphed;
  mutable std::vector<Vector3> _morphedNormals;
};

}  // namespace engine
