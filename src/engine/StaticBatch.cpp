#include "engine/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace engine {

namespace {

bool Blended(const Material& m) {
  const ShaderInfo* s = m.shaderInfo();
  return (s && s->transparent) || m.renderQueue() >= 2500;
}

// Whether the renderer's object and every object between it and the root stay put.
bool Settled(const MeshRenderer& r, const SceneObject& root, const StaticBatch::StaysPut& staysPut) {
  for (const Transform* t = &r.transform(); t && &t->sceneObject() != &root; t = t->parent())
    if (!staysPut(t->sceneObject())) return false;
  return true;
}

bool Mergeable(const MeshRenderer& r) {
  if (!r.isActiveAndEnabled() || r.hasInstanceMaterial() || !r.mesh) return false;
  const Mesh& m = *r.mesh;
  if (m.vertices.empty() || m.farMesh() || !m.boneWeights.empty() || !m.blendShapes.empty()) return false;
  const auto& mats = r.sharedMaterials();
  return !mats.empty() && std::all_of(mats.begin(), mats.end(), [](const auto& mat) { return mat && !Blended(*mat); });
}

// The material a renderer shows a submesh with: extra submeshes take the last.
const std::shared_ptr<Material>& MaterialOf(const MeshRenderer& r, size_t submesh) {
  const auto& mats = r.sharedMaterials();
  return mats[std::min(submesh, mats.size() - 1)];
}

// The renderers' submeshes drawn alike: one material, closed or not, with
// vertex colours or not (so the merged mesh is drawn by the same program).
struct Group {
  std::shared_ptr<Material> material;
  bool closed = false;
  bool colored = false;
  std::vector<std::pair<MeshRenderer*, size_t>> pieces;  // renderer, submesh
  size_t renderers = 0;                                  // distinct ones among the pieces
};

std::vector<Group> GroupPieces(const std::vector<MeshRenderer*>& renderers) {
  std::vector<Group> groups;
  for (MeshRenderer* r : renderers) {
    const Mesh& mesh = *r->mesh;
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
      if (mesh.submeshes[s].size() < 3) continue;
      const std::shared_ptr<Material>& mat = MaterialOf(*r, s);
      const bool colored = !mesh.colors.empty();
      auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& o) {
        return o.material == mat && o.closed == mesh.closed && o.colored == colored;
      });
      if (g == groups.end()) g = groups.insert(groups.end(), Group{mat, mesh.closed, colored, {}, 0});
      if (g->pieces.empty() || g->pieces.back().first != r) ++g->renderers;
      g->pieces.emplace_back(r, s);
    }
  }
  return groups;
}

// The pieces of a group as one mesh in the space `toRoot` maps the world into.
std::shared_ptr<Mesh> MergeGroup(const Group& g, const Matrix4x4& toRoot) {
  auto out = std::make_shared<Mesh>();
  out->name = "Static batch";
  out->closed = g.closed;
  out->submeshes.resize(1);
  std::vector<uint32_t>& indices = out->submeshes[0];
  for (const auto& [r, s] : g.pieces) {
    const Mesh& mesh = *r->mesh;
    const Matrix4x4 m = toRoot * r->transform().localToWorldMatrix();
    // Normals as the drawing side turns them: by the inverse transpose, from the cofactors.
    const glm::mat3 a(m);
    const glm::mat3 cof(glm::cross(a[1], a[2]), glm::cross(a[2], a[0]), glm::cross(a[0], a[1]));
    const float det = glm::dot(a[0], cof[0]);
    const glm::mat3 normalMat = std::abs(det) > 1e-20f ? cof * (1.0f / det) : cof;
    const uint32_t base = static_cast<uint32_t>(out->vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      out->vertices.push_back(Vector3(m * Vector4(mesh.vertices[i], 1.0f)));
      out->normals.push_back(normalMat * (i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0)));
      out->uv.push_back(i < mesh.uv.size() ? mesh.uv[i] : Vector2(0));
      if (g.colored) out->colors.push_back(i < mesh.colors.size() ? mesh.colors[i] : Color::White());
    }
    // A mirroring placement turns the winding over: the triangles are turned back.
    const std::vector<uint32_t>& tris = mesh.submeshes[s];
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const uint32_t i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
      indices.insert(indices.end(), {base + i0, base + (det < 0 ? i2 : i1), base + (det < 0 ? i1 : i2)});
    }
  }
  out->RecalculateBounds();
  return out;
}

}  // namespace

int StaticBatch::Combine(SceneObject& root, const StaysPut& staysPut) {
  std::vector<MeshRenderer*> found;
  root.GetComponentsInChildren(found);
  std::vector<MeshRenderer*> renderers;
  for (MeshRenderer* r : found)
    if (Mergeable(*r) && Settled(*r, root, staysPut)) renderers.push_back(r);
  // A material only one renderer shows gains nothing; a renderer with a piece
  // left out is left whole. Dropping one may leave another group alone, so
  // this runs until no group is.
  std::vector<Group> groups;
  for (;;) {
    groups = GroupPieces(renderers);
    std::vector<MeshRenderer*> alone;
    for (const Group& g : groups)
      if (g.renderers < 2)
        for (const auto& piece : g.pieces) alone.push_back(piece.first);
    if (alone.empty()) break;
    std::erase_if(renderers, [&](MeshRenderer* r) { return std::find(alone.begin(), alone.end(), r) != alone.end(); });
  }
  const Matrix4x4 toRoot = root.transform().worldToLocalMatrix();
  for (const Group& g : groups) {
    SceneObject* batch = SceneObject::Create("Static batch", &root.transform());
    auto* r = batch->AddComponent<MeshRenderer>();
    r->mesh = MergeGroup(g, toRoot);
    r->SetSharedMaterial(g.material);
  }
  for (MeshRenderer* r : renderers) r->SetEnabled(false);
  return static_cast<int>(renderers.size());
}

}  // namespace engine
