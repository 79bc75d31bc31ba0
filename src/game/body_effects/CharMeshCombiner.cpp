/*
 * Builds one mesh out of a base mesh and a list of extra ones by appending their arrays and
 * shifting the triangle indices. The constructor gives the renderer a fresh mesh that starts as a
 * copy of the base and keeps a snapshot of the base's arrays. CombineMesh rebuilds that same mesh
 * from the snapshot on each call, so results replace each other rather than pile up.
 */
#include "game/body_effects/CharMeshCombiner.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/SkinnedMeshRenderer.h"

namespace body_effects {

// Flattens all submeshes into one index list, so the split into submeshes is lost here. The arrays
// are copied, and later changes to the source mesh do not reach the snapshot.
CharMeshCombiner::MeshComponent CharMeshCombiner::MeshComponent::Capture(const engine::Mesh& mesh) {
  MeshComponent c;
  c.Verts = mesh.vertices;
  c.Normals = mesh.normals;
  c.Uvs = mesh.uv;
  for (const auto& sub : mesh.submeshes)
    for (uint32_t i : sub) c.Triangles.push_back(static_cast<int32_t>(i));
  c.Weights = mesh.boneWeights;
  if (c.Weights.empty()) c.Weights.assign(mesh.vertices.size(), engine::BoneWeight{});
  return c;
}

CharMeshCombiner::CharMeshCombiner(engine::SkinnedMeshRenderer* renderer,
                                   const std::shared_ptr<engine::Mesh>& baseMesh) {
  _components.reserve(8);
  _renderer = renderer;
  // Both checks come before the new mesh is made and assigned, so a throw leaves the renderer as
  // it was.
  if (!baseMesh) throw InvalidArgument("BaseMesh must not be null.", "baseMesh");
  if (!renderer) throw InvalidArgument("Renderer must not be null.", "renderer");
  _mesh = std::make_shared<engine::Mesh>();
  _mesh->name = renderer->sceneObject().name;
  _mesh->vertices = baseMesh->vertices;
  _mesh->uv = baseMesh->uv;
  _mesh->submeshes = baseMesh->submeshes;
  _mesh->bindposes = baseMesh->bindposes;
  _mesh->boneWeights = baseMesh->boneWeights;
  _mesh->normals = baseMesh->normals;
  _mesh->colors = baseMesh->colors;
  _mesh->RecalculateBounds();
  renderer->sharedMesh = _mesh;
  _baseMeshComponent = MeshComponent::Capture(*baseMesh);
}

// Works in two passes: the first captures the meshes and sums their sizes, the second copies them
// behind the base. Null entries are skipped, and an empty list gives the base alone. Bindposes are
// not touched, so those of the base serve every part.
void CharMeshCombiner::CombineMesh(const std::vector<std::shared_ptr<engine::Mesh>>& meshes) {
  _components.clear();
  const MeshComponent& base = _baseMeshComponent;
  size_t V = base.Verts.size(), U = base.Uvs.size(), T = base.Triangles.size();
  for (const auto& mesh : meshes) {
    if (!mesh) continue;
    _components.push_back(MeshComponent::Capture(*mesh));
    V += _components.back().Verts.size();
    U += _components.back().Uvs.size();
    T += _components.back().Triangles.size();
  }
  // Every array is allocated once at its final size, then filled by block copies.
  std::vector<engine::Vector3> verts(V), normals(V);
  std::vector<engine::Vector2> uvs(U);
  std::vector<uint32_t> tris(T);
  std::vector<engine::BoneWeight> weights(V);
  std::copy(base.Verts.begin(), base.Verts.end(), verts.begin());
  // A mesh may have fewer normals than vertices; the rest stay default values, which keeps the
  // normals of the next mesh aligned with its vertices.
  std::copy_n(base.Normals.begin(), std::min(base.Normals.size(), base.Verts.size()), normals.begin());
  std::copy(base.Uvs.begin(), base.Uvs.end(), uvs.begin());
  std::transform(base.Triangles.begin(), base.Triangles.end(), tris.begin(),
                 [](int32_t i) { return static_cast<uint32_t>(i); });
  std::copy_n(base.Weights.begin(), std::min(base.Weights.size(), base.Verts.size()), weights.begin());
  size_t vOff = base.Verts.size(), uOff = base.Uvs.size(), tOff = base.Triangles.size();
  for (const MeshComponent& c : _components) {
    std::copy(c.Verts.begin(), c.Verts.end(), verts.begin() + static_cast<ptrdiff_t>(vOff));
    std::copy_n(c.Normals.begin(), std::min(c.Normals.size(), c.Verts.size()),
                normals.begin() + static_cast<ptrdiff_t>(vOff));
    std::copy(c.Uvs.begin(), c.Uvs.end(), uvs.begin() + static_cast<ptrdiff_t>(uOff));
    // Indices count from the start of their own mesh. With a base of 4 vertices, index 2 of the
    // first added mesh becomes 6.
    for (size_t i = 0; i < c.Triangles.size(); ++i)
      tris[tOff + i] = static_cast<uint32_t>(c.Triangles[i]) + static_cast<uint32_t>(vOff);
    std::copy_n(c.Weights.begin(), std::min(c.Weights.size(), c.Verts.size()),
                weights.begin() + static_cast<ptrdiff_t>(vOff));
    vOff += c.Verts.size();
    uOff += c.Uvs.size();
    tOff += c.Triangles.size();
  }
  // The mesh object is refilled in place, so whoever already holds it, such as the renderer, needs
  // no new assignment.
  engine::Mesh& m = *_mesh;
  m.vertices = std::move(verts);
  m.normals = std::move(normals);
  m.uv = std::move(uvs);
  m.submeshes.assign(1, tris);
  m.boneWeights = std::move(weights);
  // Colours are not carried over: they no longer match the vertices.
  m.colors.clear();
  m.blendShapes.clear();
  m.RecalculateBounds();
  m.MarkChanged();
}

}  // namespace body_effects
