#include "game/runner/ClimbHolds.h"

#include <cstdint>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace runner {

namespace {
// A fixed hash, so a wall looks the same in every race.
float Hash(int i, int salt) {
  uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(salt) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}
}  // namespace

void ClimbHolds::ReadSettings(engine::Settings& s) {
  s.Read("columns", columns);
  s.Read("rows", rows);
  s.Read("width", width);
  s.Read("height", height);
  s.Read("material", material);
}

std::shared_ptr<engine::Mesh> ClimbHolds::BuildMesh() const {
  std::shared_ptr<engine::Mesh> m = BuildMesh(*engine::Mesh::Sphere(10, 6));
  // Seen from afar, where the whole wall is a few dozen pixels across and a
  // hold two or three, coarser lumps show the same.
  m->SetFarMesh(BuildMesh(*engine::Mesh::Sphere(6, 4)));
  return m;
}

std::shared_ptr<engine::Mesh> ClimbHolds::BuildMesh(const engine::Mesh& lump) const {
  auto m = std::make_shared<engine::Mesh>();
  m->closed = true;  // lumps of a sphere each
  m->submeshes.emplace_back();
  const float cellW = width / static_cast<float>(std::max(1, columns));
  const float cellH = height / static_cast<float>(std::max(1, rows));
  int k = 0;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col, ++k) {
      const engine::Vector3 centre(-width / 2 + (static_cast<float>(col) + 0.5f + (Hash(k, 1) - 0.5f) * 0.55f) * cellW,
                                   -height + (static_cast<float>(row) + 0.5f + (Hash(k, 2) - 0.5f) * 0.45f) * cellH,
                                   -0.04f);
      const engine::Vector3 size(0.28f + 0.16f * Hash(k, 3), 0.2f + 0.12f * Hash(k, 4), 0.2f);
      const engine::Quaternion turn = engine::QuaternionFromEuler({0, 0, (Hash(k, 5) - 0.5f) * 70.0f});
      const engine::Color colour =
          colours.empty() ? engine::Color::White() : colours[static_cast<size_t>(k * 7 + row) % colours.size()];
      const uint32_t base = static_cast<uint32_t>(m->vertices.size());
      for (size_t v = 0; v < lump.vertices.size(); ++v) {
        m->vertices.push_back(centre + turn * (lump.vertices[v] * size));
        // Normals of a stretched sphere: scaled by the inverse of the stretch.
        m->normals.push_back(glm::normalize(turn * (lump.normals[v] / size)));
        m->uv.push_back(lump.uv.empty() ? engine::Vector2(0.5f, 0.5f) : lump.uv[v]);
        m->colors.push_back(colour);
      }
      for (uint32_t i : lump.submeshes[0]) m->submeshes[0].push_back(base + i);
    }
  m->RecalculateBounds();
  return m;
}

void ClimbHolds::OnCreate() {
  auto* r = sceneObject().GetComponent<engine::MeshRenderer>();
  if (!r) r = sceneObject().AddComponent<engine::MeshRenderer>();
  r->mesh = BuildMesh();
  if (material) r->SetSharedMaterial(material);
}

}  // namespace runner
