#include "engine/Renderer.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/SkinnedMeshRenderer.h"

namespace engine {

namespace {
// The enabled renderers of the running engine, in its context.
struct RendererState {
  std::vector<Renderer*> live;
};
std::vector<Renderer*>& Live() { return Context::Current().Get<RendererState>().live; }
}  // namespace

const std::vector<Renderer*>& Renderer::All() { return Live(); }

void Renderer::OnEnable() { Live().push_back(this); }
void Renderer::OnDisable() { std::erase(Live(), this); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (_materials.empty())
    _materials.push_back(std::move(m));
  else
    _materials[0] = std::move(m);
  // Compares with the remembered copy rather than clearing the flag, so putting this renderer's
  // own copy back keeps it private and material() makes no second copy.
  _instanced = _materials[0] && _materials[0] == _instance;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  _materials = std::move(m);
  _instanced = !_materials.empty() && _materials[0] && _materials[0] == _instance;
}

// The copy replaces slot zero only; later slots stay shared. After a different shared material is
// set, the flag is false and the next call copies again.
std::shared_ptr<Material> Renderer::material() {
  if (_materials.empty() || !_materials[0]) return nullptr;
  if (!_instanced) {
    _instance = Material::Copy(*_materials[0]);
    _materials[0] = _instance;
    _instanced = true;
  }
  return _materials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  // Must come before SetSharedMaterial, which compares slot zero with _instance to decide the
  // flag. A null material leaves the flag false.
  _instance = m;
  SetSharedMaterial(std::move(m));
}

void Renderer::ReadSettings(Settings& s) {
  if (s.Has("material")) {
    std::shared_ptr<Material> m;
    s.Read("material", m);
    SetSharedMaterial(std::move(m));
  }
  // Read after "material", so when both keys are present this list replaces the whole set.
  if (s.Has("materials")) {
    std::vector<std::shared_ptr<Material>> list;
    s.Read("materials", list);
    SetSharedMaterials(std::move(list));
  }
}

void MeshRenderer::ReadSettings(Settings& s) {
  Renderer::ReadSettings(s);
  s.Read("mesh", mesh);
}

// --- skinned meshes -------------------------------------------------------------------

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  return index >= 0 && static_cast<size_t>(index) < _weights.size() ? _weights[static_cast<size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) return;
  // Weights grow to the full count on the first write; until then, missing entries read as zero.
  if (_weights.size() < static_cast<size_t>(blendShapeCount()))
    _weights.resize(static_cast<size_t>(blendShapeCount()), 0.0f);
  _weights[static_cast<size_t>(index)] = weight;
}

// Fills both outputs with one world-space entry per mesh vertex, or leaves them empty without a
// mesh. The intermediate buffers are members reused between calls, so two calls on one renderer
// must not overlap.
void SkinnedMeshRenderer::SkinVertices(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
  positions.clear();
  normals.clear();
  if (!sharedMesh) return;
  const Mesh& m = *sharedMesh;
  const size_t n = m.vertices.size();
  _morphed.assign(m.vertices.begin(), m.vertices.end());
  if (m.normals.size() == n)
    _morphedNormals.assign(m.normals.begin(), m.normals.end());
  else
    _morphedNormals.assign(n, Vector3(0, 1, 0));
  for (size_t s = 0; s < m.blendShapes.size() && s < _weights.size(); ++s) {
    // A weight of kBlendShapeFullWeight adds the whole delta and half of it adds half. Shapes
    // accumulate on top of each other.
    const float w = _weights[s] / kBlendShapeFullWeight;
    if (w == 0.0f) continue;
    const BlendShape& b = m.blendShapes[s];
    for (size_t i = 0; i < n && i < b.deltaVertices.size(); ++i) _morphed[i] += b.deltaVertices[i] * w;
    for (size_t i = 0; i < n && i < b.deltaNormals.size(); ++i) _morphedNormals[i] += b.deltaNormals[i] * w;
  }
  positions.resize(n);
  normals.resize(n);
  const bool skinned = !m.boneWeights.empty() && !m.bindposes.empty();
  if (!skinned) {
    // Without bone data the mesh moves rigidly with this object. Positions use w = 1 to take the
    // translation, normals w = 0 to ignore it.
    const Matrix4x4& world = transform().localToWorldMatrix();
    for (size_t i = 0; i < n; ++i) {
      positions[i] = Vector3(world * Vector4(_morphed[i], 1));
      normals[i] = glm::normalize(Vector3(world * Vector4(_morphedNormals[i], 0)));
    }
    return;
  }
  _skin.resize(m.bindposes.size());
  const Matrix4x4& fallback = transform().localToWorldMatrix();
  for (size_t b = 0; b < m.bindposes.size(); ++b) {
    const Transform* bone = b < bones.size() ? bones[b].Get() : nullptr;
    // The bind pose takes a vertex from mesh space to bone space, then the bone takes it to the
    // world. A missing bone is replaced by this object's own transform.
    _skin[b] = (bone ? bone->localToWorldMatrix() : fallback) * m.bindposes[b];
  }
  for (size_t i = 0; i < n; ++i) {
    const BoneWeight& bw = m.boneWeights[i];
    Vector3 p(0), nn(0);
    float total = 0;
    for (size_t k = 0; k < 4; ++k) {
      const float w = bw.weight[k];
      if (w <= 0) continue;
      const Matrix4x4& s = _skin[static_cast<size_t>(bw.boneIndex[k])];
      p += Vector3(s * Vector4(_morphed[i], 1)) * w;
      nn += Vector3(s * Vector4(_morphedNormals[i], 0)) * w;
      total += w;
    }
    // A vertex with no positive weight follows this object instead of collapsing to the origin.
    if (total <= 0) {
      p = Vector3(fallback * Vector4(_morphed[i], 1));
      nn = Vector3(fallback * Vector4(_morphedNormals[i], 0));
    } else if (total != 1.0f) {
      // Weights that do not sum to one are rescaled: 0.5 and 0.25 total 0.75, so the sum is
      // divided by 0.75. Normals skip this because they are normalized below.
      p /= total;
    }
    positions[i] = p;
    // Opposing bones can cancel a normal to almost nothing; normalizing that would divide by about
    // zero, so up is used.
    normals[i] = glm::length(nn) > 1e-12f ? glm::normalize(nn) : Vector3(0, 1, 0);
  }
}

// Succeeds only when bone matrices alone describe the pose, so any nonzero blend weight gives
// false. Each refusal comes before the outputs are written, leaving them untouched.
bool SkinnedMeshRenderer::SkinMatrices(std::vector<Matrix4x4>& out, Matrix4x4& unweighted, size_t maxBones) const {
  if (!sharedMesh) return false;
  const Mesh& m = *sharedMesh;
  if (m.boneWeights.size() != m.vertices.size() || m.bindposes.empty() || m.bindposes.size() > maxBones) return false;
  for (size_t s = 0; s < m.blendShapes.size() && s < _weights.size(); ++s)
    if (_weights[s] != 0.0f) return false;
  const Matrix4x4& fallback = transform().localToWorldMatrix();
  out.resize(m.bindposes.size());
  for (size_t b = 0; b < m.bindposes.size(); ++b) {
    const Transform* bone = b < bones.size() ? bones[b].Get() : nullptr;
    out[b] = (bone ? bone->localToWorldMatrix() : fallback) * m.bindposes[b];
  }
  unweighted = fallback;
  return true;
}

// The baked vertices are in world space, since SkinVertices applies the transforms. The target
// must not be the shared mesh itself, because SkinVertices clears its outputs before reading the
// source.
void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  if (!sharedMesh) return;
  out.uv = sharedMesh->uv;
  out.colors = sharedMesh->colors;
  out.submeshes = sharedMesh->submeshes;
  SkinVertices(out.vertices, out.normals);
  out.RecalculateBounds();
  out.MarkChanged();
}

void SkinnedMeshRenderer::ReadSettings(Settings& s) {
  Renderer::ReadSettings(s);
  s.Read("mesh", sharedMesh);
  s.Read("bones", bones);
  s.Read("rootBone", rootBone);
  if (s.Has("blendShapeWeights")) {
    std::vector<float> w;
    s.Read("blendShapeWeights", w);
    // Replaces the list as given, whatever its length; the skinning loops stop at the shorter of
    // weights and shapes.
    _weights = std::move(w);
  }
}

}  // namespace engine
