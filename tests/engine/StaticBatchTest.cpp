// Static batching: which renderers under a root are merged into one mesh per
// material, and that the merged mesh is where and how the renderers drew it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/StaticBatch.h"
#include "engine/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class StaticBatchTest : public EngineTest {
 protected:
  MeshRenderer* Add(const std::string& name, std::shared_ptr<Material> material, Transform* parent,
                    std::shared_ptr<Mesh> mesh = Mesh::Cube()) {
    auto* o = SceneObject::Create(name, parent);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    return r;
  }
  // The renderers Combine made (the enabled ones on its new objects).
  static std::vector<MeshRenderer*> Batches(SceneObject& root) {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>())
      if (r->sceneObject().name == "Static batch") out.push_back(r);
    return out;
  }
};

TEST_F(StaticBatchTest, MergesOnlyRenderersThatStayPutAndShareAnOpaqueMaterial) {
  auto* root = SceneObject::Create("Track");
  auto sand = std::make_shared<Material>("Toon"), rail = std::make_shared<Material>("Toon");
  auto glass = std::make_shared<Material>("Transparent"), lone = std::make_shared<Material>("Toon");
  auto* mover = SceneObject::Create("Mover", &root->transform());
  auto* group = SceneObject::Create("Group", &root->transform());
  auto ball = Mesh::Sphere();
  ball->SetFarMesh(Mesh::Sphere(8, 6));
  struct Case {
    const char* name;
    MeshRenderer* renderer;
    bool merged;
  };
  const std::vector<Case> cases = {
      {"sand", Add("Sand0", sand, &root->transform()), true},
      {"sand in a group", Add("Sand1", sand, &group->transform()), true},
      {"rail", Add("Rail0", rail, &root->transform()), true},
      {"rail", Add("Rail1", rail, &root->transform()), true},
      {"below an object that moves", Add("Sand2", sand, &mover->transform()), false},
      {"the object that moves", Add("Sand3", sand, &root->transform()), false},
      {"blended", Add("Glass0", glass, &root->transform()), false},
      {"blended", Add("Glass1", glass, &root->transform()), false},
      {"its material alone", Add("Lone", lone, &root->transform()), false},
      {"a far stand-in", Add("Ball", sand, &root->transform(), ball), false},
      {"a material of its own", Add("Tinted", sand, &root->transform()), false},
      {"inactive", Add("Hidden", sand, &root->transform()), false},
  };
  cases[5].renderer->sceneObject().name = "Mover";
  cases[10].renderer->material()->SetColor(Color(1, 0, 0, 1));
  cases[11].renderer->sceneObject().SetActive(false);

  const int merged = StaticBatch::Combine(*root, [](const SceneObject& o) { return o.name != "Mover"; });

  EXPECT_EQ(merged, 4);
  for (const Case& c : cases) EXPECT_EQ(c.renderer->enabled(), !c.merged) << c.name;
  const std::vector<MeshRenderer*> batches = Batches(*root);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0]->sharedMaterial(), sand);
  EXPECT_EQ(batches[1]->sharedMaterial(), rail);
  for (MeshRenderer* b : batches) {
    EXPECT_TRUE(b->isActiveAndEnabled());
    EXPECT_EQ(b->mesh->vertexCount(), 2 * 24);
    EXPECT_TRUE(b->mesh->closed);
  }
}

// The merged mesh holds each renderer's vertices where it drew them, seen
// from the root, with its fronts still fronts where the renderer mirrored.
TEST_F(StaticBatchTest, TheMergedMeshIsPlacedAndWoundAsTheRenderersDrewIt) {
  auto* root = SceneObject::Create("Track");
  root->transform().SetPosition({0, 0, 10});
  auto sand = std::make_shared<Material>("Toon");
  auto* plain = Add("Plain", sand, &root->transform());
  plain->transform().SetLocalPosition({2, 0.5f, 3});
  plain->transform().SetLocalScale({1, 0.5f, 4});
  auto* mirrored = Add("Mirrored", sand, &root->transform());
  mirrored->transform().SetLocalPosition({-2, 0, 0});
  mirrored->transform().SetLocalScale({-1, 1, 1});
  mirrored->transform().SetLocalEulerAngles({0, 30, 0});
  std::vector<Matrix4x4> placed;
  for (MeshRenderer* r : {plain, mirrored})
    placed.push_back(root->transform().worldToLocalMatrix() * r->transform().localToWorldMatrix());

  ASSERT_EQ(StaticBatch::Combine(*root, [](const SceneObject&) { return true; }), 2);

  const std::vector<MeshRenderer*> batches = Batches(*root);
  ASSERT_EQ(batches.size(), 1u);
  const Mesh& merged = *batches[0]->mesh;
  const auto cubeMesh = Mesh::Cube();
  const Mesh& cube = *cubeMesh;
  ASSERT_EQ(merged.vertexCount(), 2 * cube.vertexCount());
  for (size_t piece = 0; piece < 2; ++piece)
    for (size_t i = 0; i < cube.vertices.size(); ++i) {
      const Vector3 want = Vector3(placed[piece] * Vector4(cube.vertices[i], 1.0f));
      const Vector3 got = merged.vertices[piece * cube.vertices.size() + i];
      EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-5f) << "piece " << piece << " vertex " << i;
    }
  // Every triangle turns to its vertices' normals as the cube's own do: a
  // front stays a front, the mirrored piece's too.
  const auto facing = [](const Mesh& m, const std::vector<uint32_t>& tris, size_t t) {
    const Vector3 a = m.vertices[tris[t]], b = m.vertices[tris[t + 1]], c = m.vertices[tris[t + 2]];
    return glm::dot(glm::cross(b - a, c - a), m.normals[tris[t]]) > 0;
  };
  const bool front = facing(cube, cube.submeshes[0], 0);
  const std::vector<uint32_t>& tris = merged.submeshes[0];
  ASSERT_EQ(tris.size(), 2 * cube.submeshes[0].size());
  for (size_t t = 0; t < tris.size(); t += 3) EXPECT_EQ(facing(merged, tris, t), front) << "triangle " << t / 3;
}

}  // namespace
