// Combining skinned meshes on one skeleton, and box texture coordinates that follow the scale.

#include <gtest/gtest.h>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "game/body_effects/BodyEffectsTypes.h"
#include "game/body_effects/CharMeshCombiner.h"
#include "game/body_effects/MeshAnalystics.h"
#include "game/body_effects/ReCalcCubeTexture.h"
#include "support/EngineFixture.h"

using namespace body_effects;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

// A strip of `quads` quads: 2 * quads + 2 vertices, 6 indices per quad, skinned to `bone` when asked.
std::shared_ptr<Mesh> Strip(int quads, float y, int bone = -1) {
  // Column i holds vertex 2i at height y and vertex 2i + 1 one unit above it. Pass at least one
  // quad, since the texture coordinate divides by the count. A negative bone leaves boneWeights
  // empty, which gives the combiner an unskinned mesh to handle.
  auto m = std::make_shared<Mesh>();
  for (int i = 0; i <= quads; ++i)
    for (int k = 0; k < 2; ++k) {
      m->vertices.push_back({static_cast<float>(i), y + k, 0});
      m->normals.push_back({0, 0, -1});
      m->uv.push_back({static_cast<float>(i) / quads, static_cast<float>(k)});
      if (bone >= 0) m->boneWeights.push_back({{bone, 0, 0, 0}, {1, 0, 0, 0}});
    }
  m->submeshes.emplace_back();
  for (uint32_t i = 0; i < static_cast<uint32_t>(quads); ++i) {
    const uint32_t a = 2 * i;
    // Two triangles share the diagonal from a + 1 to a + 2. A single quad gives 0, 2, 1 and 1, 2,
    // 3.
    m->submeshes[0].insert(m->submeshes[0].end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  // Two identity bind poses make bones 0 and 1 valid targets for the weights.
  m->bindposes = {engine::Matrix4x4(1), engine::Matrix4x4(1)};
  return m;
}

// Gives the combiner and scene tests a running engine with the body effects types registered. The
// base SetUp must come first, and Skinned returns a renderer that has no mesh until a test or a
// combiner sets one.
class MeshToolsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterBodyEffectsTypes();
  }
  engine::SkinnedMeshRenderer* Skinned(const char* name) {
    auto* obj = engine::SceneObject::Create(name);
    return obj->AddComponent<engine::SkinnedMeshRenderer>();
  }
};

}  // namespace

TEST_F(MeshToolsTest, CombinerRefusesMissingArgumentsBaseMeshFirst) {
  struct Case {
    bool renderer, mesh;
    const char* message;
    const char* param;
  };
  // The middle row leaves out both arguments and expects the mesh error, which fixes the order of
  // the two checks.
  const Case cases[] = {{true, false, "BaseMesh must not be null.", "baseMesh"},
                        {false, false, "BaseMesh must not be null.", "baseMesh"},
                        {false, true, "Renderer must not be null.", "renderer"}};
  for (const Case& c : cases) {
    try {
      CharMeshCombiner combiner(c.renderer ? Skinned("R") : nullptr, c.mesh ? Strip(1, 0) : nullptr);
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const InvalidArgument& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.paramName(), c.param);
    }
  }
}

TEST_F(MeshToolsTest, CombinedMeshAppendsVerticesAndShiftsTriangleIndices) {
  auto* renderer = Skinned("Body");
  auto base = Strip(49, 0, 0);  // 100 vertices, 294 indices
  // Cut to 150 indices, still whole triangles, so the index count differs clearly from the vertex
  // count and a mix-up of the two offsets would show.
  base->submeshes[0].resize(150);
  auto added = Strip(9, 5, 1);  // 20 vertices
  added->submeshes[0].resize(30);
  auto unskinned = Strip(1, 9);  // 4 vertices, no weights
  CharMeshCombiner combiner(renderer, base);
  // The constructor alone already puts a mesh on the renderer, named after its object and holding
  // just the base, before anything is combined.
  EXPECT_EQ(renderer->sharedMesh, combiner.Mesh());
  EXPECT_EQ(combiner.Mesh()->name, "Body");
  EXPECT_EQ(combiner.Mesh()->vertexCount(), 100);
  EXPECT_EQ(combiner.Mesh()->bindposes.size(), 2u);
  combiner.CombineMesh({added, nullptr, unskinned});
  const Mesh& m = *combiner.Mesh();
  EXPECT_EQ(combiner.components().size(), 2u);  // the absent entry is skipped
  // 100 + 20 + 4 vertices, and below 150 + 30 + 6 = 186 indices in a single submesh.
  ASSERT_EQ(m.vertexCount(), 124);
  ASSERT_EQ(m.subMeshCount(), 1);
  ASSERT_EQ(m.submeshes[0].size(), 186u);
  EXPECT_EQ(m.uv.size(), 124u);
  EXPECT_EQ(m.vertices[100], added->vertices[0]);
  // Indices shift by the number of vertices placed before the piece: 100 for the first addition
  // and 100 + 20 = 120 for the second, whose indices start at 150 + 30 = 180.
  for (size_t i = 0; i < 30; ++i) EXPECT_EQ(m.submeshes[0][150 + i], added->submeshes[0][i] + 100) << i;
  EXPECT_EQ(m.submeshes[0][180], unskinned->submeshes[0][0] + 120);
  EXPECT_EQ(m.submeshes[0][0], base->submeshes[0][0]);
  EXPECT_EQ(m.boneWeights[5].boneIndex[0], 0);
  // Vertex 110 comes from the first addition and keeps bone 1 as it was. Bone indices are not
  // shifted and no bind poses are appended, because the pieces share one skeleton.
  EXPECT_EQ(m.boneWeights[110].boneIndex[0], 1);
  EXPECT_EQ(m.boneWeights[110].weight[0], 1);
  EXPECT_EQ(m.boneWeights[121].weight, (std::array<float, 4>{0, 0, 0, 0}));  // no weights: all zero
  EXPECT_EQ(m.bindposes.size(), 2u);
  std::string problem;
  EXPECT_TRUE(m.Validate(&problem)) << problem;
  // Combining again starts from the base.
  combiner.CombineMesh({});
  EXPECT_EQ(combiner.Mesh()->vertexCount(), 100);
}

TEST_F(MeshToolsTest, SceneBehaviourCombinesItsRenderers) {
  // "#Missing" names no object in the scene. Its entry stays in the list as a gap, so the arms are
  // still at index 2.
  const char* scene = R"({"name":"Body","components":[{"type":"SkinnedMeshRenderer"},
      {"type":"MeshAnalystics","baseRender":"#Base","lstSubmesh4Combine":["#Legs","#Missing","#Arms"]}],
    "children":[{"name":"Base","components":[{"type":"SkinnedMeshRenderer"}]},
                {"name":"Legs","components":[{"type":"SkinnedMeshRenderer"}]},
                {"name":"Arms","components":[{"type":"SkinnedMeshRenderer"}]}]})";
  auto* obj = engine::Instantiate(engine::Template::FromText(scene, "body"));
  ASSERT_NE(obj, nullptr);
  auto* analyst = obj->GetComponent<MeshAnalystics>();
  ASSERT_NE(analyst, nullptr);
  // The behaviour turns the combiner's exception into a false result and a log line, so a scene
  // with an unset mesh keeps running.
  EXPECT_FALSE(analyst->CombineMesh());  // the base renderer has no mesh yet
  EXPECT_TRUE(_log->Contains("@MeshAnalystics BaseMesh must not be null."));
  analyst->baseRender->sharedMesh = Strip(2, 0, 0);
  analyst->lstSubmesh4Combine[0]->sharedMesh = Strip(1, 3, 1);
  analyst->lstSubmesh4Combine[2]->sharedMesh = Strip(1, 6, 2);
  ASSERT_TRUE(analyst->CombineMesh());
  auto* own = obj->GetComponent<engine::SkinnedMeshRenderer>();
  EXPECT_EQ(own->sharedMesh->vertexCount(), 6 + 4 + 4);
  own->sharedMesh = nullptr;
  // Recover puts back the mesh already combined, the same object, after something else has cleared
  // the renderer.
  analyst->Recover();
  EXPECT_EQ(own->sharedMesh, analyst->combiner()->Mesh());
}

TEST_F(MeshToolsTest, BoxCoordinatesFollowTheScale) {
  const char* scene = R"({"name":"Wall","transform":{"scale":[2,1,3]},
    "components":[{"type":"MeshRenderer","mesh":"Meshes/Cube","material":"Materials/TrackSand"},{"type":"ReCalcCubeTexture"}]})";
  auto tex = std::make_shared<engine::Texture>(4, 4);
  // Starts as Clamp because the new coordinates go above 1, where a clamped texture would smear
  // its border instead of repeating. The component has to change the mode itself.
  tex->wrapMode = engine::WrapMode::Clamp;
  auto* a = engine::Instantiate(engine::Template::FromText(scene, "wall"));
  auto* b = engine::Instantiate(engine::Template::FromText(scene, "wall"));
  a->GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetMainTexture(tex);
  // The test has not called Calculate yet: this step alone makes the component swap in its own
  // mesh, so the texture is set before it and the mesh pointer is read after it.
  Step();
  auto* fix = a->GetComponent<ReCalcCubeTexture>();
  const Mesh* mesh = a->GetComponent<engine::MeshRenderer>()->mesh.get();
  ASSERT_EQ(mesh->uv.size(), 24u);
  EXPECT_EQ(mesh->name, "Cube Instance");
  EXPECT_EQ(tex->wrapMode, engine::WrapMode::Repeat);
  // The front face spans 2 by 1: the texture repeats twice across it.
  EXPECT_EQ(mesh->uv[0], Vector2(0, 0));
  EXPECT_EQ(mesh->uv[1], Vector2(2, 0));
  EXPECT_EQ(mesh->uv[2], Vector2(0, 1));
  EXPECT_EQ(mesh->uv[3], Vector2(2, 1));
  // Each object has its own copy; the shared box keeps its unit coordinates.
  EXPECT_NE(mesh, b->GetComponent<engine::MeshRenderer>()->mesh.get());
  EXPECT_EQ(engine::Resources::Load<Mesh>("Meshes/Cube")->uv[3], Vector2(1, 1));
  // On the engine's box every face gets its own extent: one repeat per unit of the face.
  const Vector3 scale{2, 1, 3};
  for (const auto& sub : mesh->submeshes)
    for (size_t t = 0; t < sub.size(); t += 3) {
      const uint32_t i0 = sub[t], i1 = sub[t + 1];
      // Vertices are scaled axis by axis to get the edge's size in the world. A diagonal on a 2 by
      // 1 face measures the square root of 5 both there and in texture coordinates of 2 and 1.
      const Vector3 d = (mesh->vertices[i1] - mesh->vertices[i0]) * scale;
      const Vector2 duv = mesh->uv[i1] - mesh->uv[i0];
      EXPECT_NEAR(glm::length(d), glm::length(duv), 1e-5f) << "edge " << i0 << "-" << i1;
    }
  // A second run at the same scale leaves the coordinates alone.
  a->GetComponent<engine::MeshRenderer>()->mesh->uv[0] = {9, 9};
  fix->Calculate();
  EXPECT_EQ(mesh->uv[0], Vector2(9, 9));
  EXPECT_FALSE(fix->CheckForDefaultSize());
  // Back at unit scale the coordinates return to a single repeat, and the renderer ends up on the
  // shared box again instead of its private copy.
  a->transform().SetLocalScale({1, 1, 1});
  fix->Calculate();
  EXPECT_EQ(mesh->uv[3], Vector2(1, 1));
  EXPECT_TRUE(fix->CheckForDefaultSize());
  EXPECT_EQ(a->GetComponent<engine::MeshRenderer>()->mesh, engine::Resources::Load<Mesh>("Meshes/Cube"));
}
