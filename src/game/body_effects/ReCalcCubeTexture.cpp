/*
 * Rewrites the texture coordinates of a 24-vertex box so that they span its scale instead of 0 to
 * 1. Calculate compares the object's scale with the last one handled, takes a private mesh from
 * GetMesh and fills it through SetupUvMap. CheckForDefaultSize gives that private mesh up again
 * for the stock box.
 */
#include "game/body_effects/ReCalcCubeTexture.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/Transform.h"

namespace body_effects {

engine::Mesh* ReCalcCubeTexture::GetMesh() {
  auto* renderer = sceneObject().GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) return nullptr;
  if (!_ownMesh) {
    // Meshes loaded by path are shared by every object that names them.
    const engine::Mesh& shared = *renderer->mesh;
    auto copy = std::make_shared<engine::Mesh>();
    copy->name = shared.name;
    copy->vertices = shared.vertices;
    copy->normals = shared.normals;
    copy->uv = shared.uv;
    copy->colors = shared.colors;
    copy->submeshes = shared.submeshes;
    copy->boneWeights = shared.boneWeights;
    copy->bindposes = shared.bindposes;
    copy->blendShapes = shared.blendShapes;
    copy->closed = shared.closed;  // new uvs leave the box as closed as it was
    copy->RecalculateBounds();
    // From here on the renderer uses the copy, and the flag makes later calls return it without
    // copying again.
    renderer->mesh = copy;
    _ownMesh = true;
  }
  return renderer->mesh.get();
}

// The order follows the vertex order of the stock box, whose faces are not all stored four in a
// row: entries 6, 7, 10 and 11 span x by y, while 4, 5, 8 and 9 span x by z. At scale (2, 3, 4),
// entry 18 is (4, 3), so that side repeats four times across and three times up.
std::vector<engine::Vector2>& ReCalcCubeTexture::SetupUvMap(std::vector<engine::Vector2>& uv) const {
  const float sx = _currentScale.x, sy = _currentScale.y, sz = _currentScale.z;
  uv.resize(24);
  uv[0] = {0, 0};
  uv[1] = {sx, 0};
  uv[2] = {0, sy};
  uv[3] = {sx, sy};
  uv[4] = {sx, 0};
  uv[5] = {0, 0};
  uv[6] = {sx, 0};
  uv[7] = {0, 0};
  uv[8] = {sx, sz};
  uv[9] = {0, sz};
  uv[10] = {sx, sy};
  uv[11] = {0, sy};
  uv[12] = {sx, sz};
  uv[13] = {sx, 0};
  uv[14] = {0, 0};
  uv[15] = {0, sz};
  uv[16] = {0, 0};
  uv[17] = {0, sy};
  uv[18] = {sz, sy};
  uv[19] = {sz, 0};
  uv[20] = {0, 0};
  uv[21] = {0, sy};
  uv[22] = {sz, sy};
  uv[23] = {sz, 0};
  return uv;
}

void ReCalcCubeTexture::Calculate() {
  const engine::Vector3 scale = sceneObject().transform().localScale();
  // The stored scale starts at zero, so the first call with any other scale goes through.
  if (scale == _currentScale) return;
  engine::Mesh* mesh = GetMesh();
  if (!mesh) return;
  if (mesh->vertexCount() != 24) {
    engine::Log::Warning("@ReCalcCubeTexture '" + sceneObject().name + "' is not a box of 24 vertices");
    return;
  }
  // Recorded only after the checks, so a call that failed them is tried again at the same scale.
  _currentScale = scale;
  SetupUvMap(mesh->uv);
  mesh->name = "Cube Instance";
  mesh->MarkChanged();
  auto* renderer = sceneObject().GetComponent<engine::MeshRenderer>();
  // Coordinates above 1 tile only in repeat mode. The mode is set on the texture object itself, so
  // it applies to everything that uses it.
  if (auto mat = renderer->sharedMaterial())
    if (auto tex = mat->mainTexture(); tex && tex->wrapMode != engine::WrapMode::Repeat)
      tex->wrapMode = engine::WrapMode::Repeat;
}

// Tests the scale last handled by Calculate, not the object's present one.
bool ReCalcCubeTexture::CheckForDefaultSize() {
  if (_currentScale != engine::Vector3(1, 1, 1)) return false;
  auto* renderer = sceneObject().GetComponent<engine::MeshRenderer>();
  if (!renderer) return false;
  renderer->mesh = engine::Resources::Load<engine::Mesh>("Meshes/Cube");
  // The renderer now holds a shared mesh, so the next GetMesh must copy before anything is
  // written.
  _ownMesh = false;
  return true;
}

}  // namespace body_effects
