// Meshes, materials, textures, renderers and blits.

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

#include "engine/FileUtil.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The tests here check pixel, mesh and material data in memory, against values small enough to
// work out by hand. Those built on the fixture run with a private assets folder: Options() creates
// it and points the engine at it, Write() drops files into it, and Resources::Load reads them back
// as a game would. The texture and render texture tests use no engine fixture and build what they
// need themselves. Skinning and blits are judged by the vertices and pixels they compute, so no
// window or GL backend is created.
class MediaTest : public EngineTest {
 protected:
  // A private assets folder so tests can write resource files.
  EngineOptions Options() override {
    auto o = EngineTest::Options();
    _assets = std::filesystem::path(_dir->path()) / "assets";
    // An ofstream does not create missing folders and Write() does not check its stream, so a test
    // that writes to another subfolder has to add it here or its file is silently lost.
    std::filesystem::create_directories(_assets / "Resources" / "Materials");
    std::filesystem::create_directories(_assets / "Resources" / "Textures");
    std::filesystem::create_directories(_assets / "Resources" / "Prefabs");
    o.assetsDir = _assets.string();
    return o;
  }
  // The path is relative to Resources and includes the extension, while Resources::Load is given
  // the same path without it. Binary mode keeps PNG bytes unchanged, and the temporary stream
  // closes at the end of the statement, so the file is complete before the next load.
  void Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(_assets / "Resources" / rel, std::ios::binary) << bytes;
  }
  std::filesystem::path _assets;
};

TEST(TextureTest, PixelWritesBumpTheVersionAndPngRoundTrips) {
  Texture t(3, 2);
  const auto v0 = t.version();
  t.SetPixel32(2, 1, {10, 20, 30, 40});
  EXPECT_GT(t.version(), v0);
  // Taken again after the valid write, so that the next check measures the ignored write alone.
  const auto v1 = t.version();
  t.SetPixel32(5, 5, {1, 1, 1, 1});  // outside: ignored
  EXPECT_EQ(t.version(), v1);
  EXPECT_EQ(t.GetPixel32(2, 1), (Color32{10, 20, 30, 40}));

  std::string png;
  ASSERT_TRUE(t.EncodePng(png));
  Texture back;
  ASSERT_TRUE(back.LoadPng(png));
  EXPECT_EQ(back.width(), 3);
  EXPECT_EQ(back.height(), 2);
  EXPECT_EQ(back.pixels(), t.pixels());
  // A failed load must leave the earlier image in place, which is why the width is still 3
  // afterwards.
  EXPECT_FALSE(back.LoadPng("not a png"));
  EXPECT_EQ(back.width(), 3);
}

TEST(TextureTest, ImageSizesAreCheckedBeforeDecoding) {
  Texture one(1, 1);
  std::string png;
  ASSERT_TRUE(one.EncodePng(png));
  // The header's width and height sit at bytes 16..23, its checksum after the chunk at 29..32.
  auto withSize = [&](uint32_t w, uint32_t h) {
    std::string bytes = png;
    for (int i = 0; i < 4; ++i) {
      // PNG stores numbers with the high byte first: 20000 is 0x4E20, so its four bytes become 00
      // 00 4E 20.
      bytes[16 + i] = static_cast<char>(w >> (24 - 8 * i));
      bytes[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    // The checksum covers the chunk's 4 type bytes and 13 data bytes, 12 to 28, but not its length
    // field. It has to be recomputed, or a decoder may refuse the file for a bad checksum instead
    // of its size.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
  };
  testing_support::LogCapture log;
  // Both sides far too long; one side long with few pixels in all; and a large area, 8192 x 4096 =
  // 33,554,432 pixels.
  for (auto [w, h] : {std::pair{20000u, 20000u}, std::pair{8193u, 1u}, std::pair{8192u, 4096u}}) {
    Texture t;
    EXPECT_FALSE(t.LoadImage(withSize(w, h))) << w << "x" << h;
    EXPECT_EQ(t.width(), 0);
  }
  EXPECT_TRUE(log.Contains("Texture: an image of 20000 x 20000 pixels is larger than allowed", LogLevel::Error));
  Texture fine;
  // Patching in the true size must still give a readable file, which shows that the helper itself
  // does not break the PNG.
  EXPECT_TRUE(fine.LoadImage(withSize(1, 1)));
}

TEST_F(MediaTest, TemporaryRenderTexturesAreReusedCleared) {
  auto a = RenderTexture::GetTemporary(4, 4);
  a->Fill({255, 0, 0, 255});
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);  // twice: still pooled once
  EXPECT_EQ(RenderTexture::pooledCount(), 1);
  auto b = RenderTexture::GetTemporary(4, 4);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(b->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
  auto c = RenderTexture::GetTemporary(8, 4);
  EXPECT_NE(c.get(), b.get());
}

TEST_F(MediaTest, MaterialFileLoadsEveryKindOfProperty) {
  Texture tex(2, 2, {1, 2, 3, 255});
  std::string png;
  ASSERT_TRUE(tex.EncodePng(png));
  Write("Textures/Spots.png", png);
  Write("Materials/Skin.json",
        R"({"type":"Material","shader":"Toon","color":[1,0.8,0.2,1],"mainTexture":"Textures/Spots",
            "mainTextureScale":[2,3],"mainTextureOffset":[0.5,0],"renderQueue":2100,"floats":{"_Glow":0.5},
            "ints":{"_ZWrite":1},"colors":{"_EdgeColor":[1,0.5,0,1]},"vectors":{"_Wind":[1,2,3,4]},
            "keywords":["DISSOLVE"]})");
  auto m = Resources::Load<Material>("Materials/Skin");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader(), "Toon");
  EXPECT_FLOAT_EQ(m->color().g, 0.8f);
  ASSERT_TRUE(m->mainTexture());
  // All four pixels have the same colour, so this check does not depend on which row comes first.
  EXPECT_EQ(m->mainTexture()->GetPixel32(1, 1), (Color32{1, 2, 3, 255}));
  EXPECT_EQ(m->mainTextureScale(), Vector2(2, 3));
  EXPECT_EQ(m->mainTextureOffset(), Vector2(0.5f, 0));
  EXPECT_EQ(m->renderQueue(), 2100);
  EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 0.5f);
  EXPECT_EQ(m->GetInt("_ZWrite"), 1);
  EXPECT_FLOAT_EQ(m->GetColor("_EdgeColor").g, 0.5f);
  EXPECT_EQ(m->GetVector("_Wind"), Vector4(1, 2, 3, 4));
  EXPECT_TRUE(m->IsKeywordEnabled("DISSOLVE"));
  EXPECT_EQ(Resources::Load<Material>("Materials/Skin"), m);  // cached and shared

  // No renderQueue is given, so the 3000 below comes from the shader. The unknown key is logged as
  // an error, yet the material still loads.
  Write("Materials/Glass.json", R"({"type":"Material","shader":"Transparent","sparkle":1})");
  auto glass = Resources::Load<Material>("Materials/Glass");
  ASSERT_TRUE(glass);
  EXPECT_EQ(glass->renderQueue(), 3000);
  EXPECT_TRUE(_log->Contains("Material has no setting 'sparkle'", LogLevel::Error));
}

TEST_F(MediaTest, RendererMaterialIsAPrivateCopyOfTheSharedOne) {
  Write("Materials/Plain.json", R"({"type":"Material","shader":"Unlit","color":[0,1,0,1]})");
  Write("Prefabs/Two.json", R"({"name":"Two","children":[
      {"name":"A","components":[{"type":"MeshRenderer","mesh":"Meshes/Cube","material":"Materials/Plain"}]},
      {"name":"B","components":[{"type":"MeshRenderer","mesh":"Meshes/Quad","material":"Materials/Plain"}]}]})");
  SceneObject* root = Instantiate(Resources::Load<Template>("Prefabs/Two"));
  ASSERT_TRUE(root);
  auto* a = root->transform().Find("A")->sceneObject().GetComponent<MeshRenderer>();
  auto* b = root->transform().Find("B")->sceneObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(a && b && a->mesh && b->mesh);
  // Six faces with four vertices each: corners are not shared between faces, since each face needs
  // its own normals.
  EXPECT_EQ(a->mesh->vertexCount(), 24);
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
  // Fetched before material() is called, because that call replaces what sharedMaterial() returns
  // for this renderer.
  auto shared = a->sharedMaterial();
  auto own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->sharedMaterial(), own);  // the copy is in use now
  EXPECT_EQ(a->material(), own);        // made once
  own->SetColor(Color(1, 0, 0, 1));
  EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 1, 0, 1));
  // Assigning a shared material drops the private copy.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->hasInstanceMaterial());
  EXPECT_EQ(Renderer::All().size(), 2u);
}

TEST_F(MediaTest, BuiltInMeshesAreResources) {
  for (const char* name : {"Meshes/Cube", "Meshes/Quad", "Meshes/Sphere", "Meshes/Dome", "Meshes/Cylinder",
                           "Meshes/Capsule", "Meshes/Plane"}) {
    auto m = Resources::Load<Mesh>(name);
    ASSERT_TRUE(m) << name;
    std::string why;
    EXPECT_TRUE(m->Validate(&why)) << name << ": " << why;
    EXPECT_GT(m->submeshes[0].size(), 0u) << name;
  }
  auto quad = Resources::Load<Mesh>("Meshes/Quad");
  EXPECT_EQ(quad->boundsMax() - quad->boundsMin(), Vector3(1, 1, 0));
  EXPECT_EQ(quad->normals[0], Vector3(0, 0, -1));
  // The quad's first triangle winds counter-clockwise seen from -z.
  const auto& t = quad->submeshes[0];
  // The cross product points to the side from which the triangle looks counter-clockwise, so a
  // negative z means it faces -z, as the normals do.
  const Vector3 n =
      glm::cross(quad->vertices[t[1]] - quad->vertices[t[0]], quad->vertices[t[2]] - quad->vertices[t[0]]);
  EXPECT_LT(n.z, 0);
  auto plane = Resources::Load<Mesh>("Meshes/Plane");
  EXPECT_EQ(plane->boundsMax() - plane->boundsMin(), Vector3(10, 0, 10));
}

// An island's dome stands in for a sphere whose lower half is under the sea:
// what shows must shade as the sphere did, and the dome must be closed.
TEST_F(MediaTest, TheDomeIsTheSpheresUpperHalfClosedByABase) {
  const auto sphere = Mesh::Sphere(16, 12), dome = Mesh::Dome(16, 12);
  // A row has 17 vertices for 16 segments, and row 6 of 12 is halfway, so the upper half starts at
  // index 102 and runs to the end.
  const size_t equator = 6 * 17;  // the first vertex of the sphere's middle row
  const size_t side = sphere->vertices.size() - equator;
  ASSERT_GT(dome->vertices.size(), side);
  for (size_t i = 0; i < dome->vertices.size(); ++i)
    if (i < side) {
      EXPECT_EQ(dome->vertices[i], sphere->vertices[i + equator]) << i;
      EXPECT_EQ(dome->normals[i], sphere->normals[i + equator]) << i;
    } else {  // the base
      EXPECT_EQ(dome->vertices[i].y, 0) << i;
      EXPECT_EQ(dome->normals[i], Vector3(0, -1, 0)) << i;
    }
  // Closed (the faces' area vectors cancel) and wound outward: half the sphere's volume.
  auto measure = [](const Mesh& m, Vector3& area) {
    float volume = 0;
    const auto& t = m.submeshes[0];
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vector3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], c = m.vertices[t[i + 2]];
      // Each term is twice the triangle's area along its normal. Over a closed surface they sum to
      // zero.
      area += glm::cross(b - a, c - a);
      // Signed volume of the tetrahedron between the origin and the triangle, positive when wound
      // outward. Corners (1,0,0), (0,1,0), (0,0,1) give 1/6.
      volume += glm::dot(a, glm::cross(b, c)) / 6;
    }
    return volume;
  };
  Vector3 area(0), sphereArea(0);
  EXPECT_NEAR(measure(*dome, area), measure(*sphere, sphereArea) / 2, 1e-4f);
  // The volume alone cannot show a missing base: its triangles lie in the plane y = 0 through the
  // origin and add nothing to it. This sum does show it.
  EXPECT_LT(glm::length(area), 1e-4f);
  EXPECT_TRUE(dome->closed);
}

TEST_F(MediaTest, AMeshFileKeepsItsClosedMarkAndItsFarStandIn) {
  auto box = Mesh::Cube();
  auto coarse = Mesh::Cube();
  coarse->submeshes[0].resize(6);  // two triangles are enough to tell it apart
  box->SetFarMesh(coarse);
  auto back = Mesh::FromText(box->ToText(), "mem");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->closed);
  ASSERT_NE(back->farMesh(), nullptr);
  EXPECT_EQ((*back->farMesh())->submeshes[0].size(), 6u);
  EXPECT_FALSE(Mesh::FromText(Mesh::Quad()->ToText(), "mem")->closed);  // open unless marked

  // Kept without braces so that it can be pasted into the outer mesh as well as into a nested far
  // mesh.
  const std::string tri = R"("vertices":[0,0,0,1,0,0,0,1,0],"submeshes":[[0,1,2]])";
  for (const std::string& bad : {
           R"({"type":"Mesh",)" + tri + R"(,"closed":1})",
           R"({"type":"Mesh",)" + tri + R"(,"far":{"vertices":[0,0,0],"submeshes":[[],[]]}})",  // other submeshes
           R"({"type":"Mesh",)" + tri + R"(,"far":{)" + tri + R"(,"far":{)" + tri + "}}}",      // a far of a far
           R"({"type":"Mesh",)" + tri + R"(,"far":[1,2]})",
       }) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Mesh::FromText(bad, "mem"), nullptr);
  }
}

namespace {
// Every field of two meshes, to the bit (floats compared as stored).
void ExpectSameMesh(const Mesh& a, const Mesh& b, bool far = false) {
  auto bytes = [](const auto& list) {
    return std::string(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(list[0]));
  };
  EXPECT_EQ(bytes(a.vertices), bytes(b.vertices));
  EXPECT_EQ(bytes(a.normals), bytes(b.normals));
  EXPECT_EQ(bytes(a.uv), bytes(b.uv));
  EXPECT_EQ(bytes(a.colors), bytes(b.colors));
  EXPECT_EQ(a.submeshes, b.submeshes);
  ASSERT_EQ(a.boneWeights.size(), b.boneWeights.size());
  for (size_t i = 0; i < a.boneWeights.size(); ++i) {
    EXPECT_EQ(a.boneWeights[i].boneIndex, b.boneWeights[i].boneIndex);
    EXPECT_EQ(bytes(a.boneWeights[i].weight), bytes(b.boneWeights[i].weight));
  }
  EXPECT_EQ(bytes(a.bindposes), bytes(b.bindposes));
  ASSERT_EQ(a.blendShapes.size(), b.blendShapes.size());
  for (size_t i = 0; i < a.blendShapes.size(); ++i) {
    EXPECT_EQ(a.blendShapes[i].name, b.blendShapes[i].name);
    EXPECT_EQ(bytes(a.blendShapes[i].deltaVertices), bytes(b.blendShapes[i].deltaVertices));
    EXPECT_EQ(bytes(a.blendShapes[i].deltaNormals), bytes(b.blendShapes[i].deltaNormals));
  }
  EXPECT_EQ(a.closed, b.closed);
  EXPECT_EQ(a.version(), b.version());
  Vector3 amin, amax, bmin, bmax;
  a.CurrentBounds(amin, amax);
  b.CurrentBounds(bmin, bmax);
  EXPECT_EQ(amin, bmin);
  EXPECT_EQ(amax, bmax);
  ASSERT_EQ(a.farMesh() != nullptr, b.farMesh() != nullptr);
  if (a.farMesh() && !far) ExpectSameMesh(**a.farMesh(), **b.farMesh(), true);
}
}  // namespace

// A mesh file is read straight into the mesh where it is plain, and through
// the JSON library's tree where it is not; both give the same mesh. A key the
// mesh does not know sends a file the second way.
TEST_F(MediaTest, AMeshFileReadsTheSameStraightOrThroughTheTree) {
  std::vector<std::string> texts;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(testing_support::AssetsDir() + "/Resources/Meshes"))
    if (entry.path().extension() == ".json") {
      std::ifstream in(entry.path(), std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  ASSERT_FALSE(texts.empty());
  const std::string tri = R"("vertices":[0,0,0,1,0.5,0,0,1e1,-0.0],"submeshes":[[0,1,2],[]])";
  texts.push_back(R"({"type":"Mesh",)" + tri + "}");  // normals made, no colours
  texts.push_back(
      R"({"type":"Mesh",)" + tri + R"(,"normals":[0,0,1,0,0,1,0,0,1],"uv":[0,0,1,0,0.3333333333333333,1],)" +
      R"("colors":[1,0,0,1,0,1,0,1,0,0,1,0.25],"boneIndices":[0,0,0,0,1,0,0,0,0,1,0,0],)" +
      R"("boneWeights":[1,0,0,0,0.75,0.25,0,0,1,0,0,0],"bindposes":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,)" +
      R"(1,0,0,0,0,1,0,0,0,0,1,0,0,-1,0,1],"blendShapes":[{"name":"Up","deltaVertices":[0,1,0,0,1,0,0,1,0]}],)" +
      R"("closed":false,"far":{"vertices":[0,0,0,1,0,0,0,1,0],"submeshes":[[0,2,1],[]],"closed":true}})");
  for (const std::string& text : texts) {
    ASSERT_EQ(text.front(), '{');
    const std::string throughTree = "{\"unknownKey\": 0, " + text.substr(1);
    auto straight = Mesh::FromText(text, "mem");
    auto tree = Mesh::FromText(throughTree, "mem");
    ASSERT_TRUE(straight && tree) << text.substr(0, 200);
    ExpectSameMesh(*straight, *tree);
  }
}

TEST_F(MediaTest, SkinningFollowsBonesAndBlendShapes) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 1, 0}};
  mesh->normals = {{0, 0, 1}, {0, 0, 1}};
  mesh->submeshes = {{}};
  // A bindpose takes a vertex from mesh space into its bone's space. The second bone rests at y =
  // 1, hence the shift by -1, and at rest the two cancel out.
  mesh->bindposes = {Matrix4x4(1.0f), glm::translate(Matrix4x4(1.0f), Vector3(0, -1, 0))};
  // Indices first, then weights: vertex 0 follows bone 0 fully, and vertex 1 follows bone 1.
  mesh->boneWeights = {{{0, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
  mesh->blendShapes = {{"Grow", {{0, 0, 0}, {0, 1, 0}}, {}}};
  ASSERT_TRUE(mesh->Validate());
  // Round trip through the file format keeps everything the skinning uses.
  auto back = Mesh::FromText(mesh->ToText(), "mem");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bindposes[1], mesh->bindposes[1]);
  EXPECT_EQ(back->boneWeights[1].boneIndex[0], 1);
  EXPECT_EQ(back->GetBlendShapeIndex("Grow"), 0);

  SceneObject* root = SceneObject::Create("Rig");
  SceneObject* b0 = SceneObject::Create("Hip", &root->transform());
  SceneObject* b1 = SceneObject::Create("Knee", &b0->transform());
  b1->transform().SetLocalPosition({0, 1, 0});
  auto* r = root->AddComponent<SkinnedMeshRenderer>();
  // The reloaded mesh is skinned, not the original, so the positions below also depend on what the
  // file kept.
  r->sharedMesh = back;
  r->bones = {Ref<Transform>(b0->transform()), Ref<Transform>(b1->transform())};
  std::vector<Vector3> p, n;
  r->SkinVertices(p, n);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(glm::distance(p[1], Vector3(0, 1, 0)), 0, 1e-5f);
  // Bending the knee 90 degrees about z moves the second vertex with it.
  b1->transform().SetLocalEulerAngles({0, 0, 90});
  b1->transform().SetLocalPosition({0, 1, 0});
  root->transform().SetPosition({5, 0, 0});
  r->SetBlendShapeWeight(0, 50);  // half of the shape: +0.5 up in bind space
  r->SetBlendShapeWeight(3, 50);  // no such shape: ignored
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 50);
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(3), 0);
  r->SkinVertices(p, n);
  EXPECT_NEAR(glm::distance(p[0], Vector3(5, 0, 0)), 0, 1e-5f);
  // The shape is applied before the bones: (0, 1, 0) grows to (0, 1.5, 0), the bindpose makes it
  // (0, 0.5, 0), the bend turns it to (-0.5, 0, 0), and the knee at (5, 1, 0) brings it to (4.5,
  // 1, 0).
  EXPECT_NEAR(glm::distance(p[1], Vector3(4.5f, 1, 0)), 0, 1e-5f);
}

TEST_F(MediaTest, BlitRunsTheKernelOfTheMaterialsShader) {
  Texture src(2, 2, {200, 100, 50, 255});
  RenderTexture dst(4, 4);
  Graphics::RegisterBlitKernel("Test/Invert", [](const Texture* s, Texture& d, const Material& m) {
    const float k = m.GetFloat("_Amount");
    auto& px = d.MutablePixels();
    for (int y = 0; y < d.height(); ++y)
      for (int x = 0; x < d.width(); ++x) {
        // Adding 0.5 samples at pixel centres: column 3 of 4 reads at 3.5 / 4 = 0.875.
        Color c = s->Sample((x + 0.5f) / d.width(), (y + 0.5f) / d.height());
        px[static_cast<size_t>(y * d.width() + x)] = ToColor32(Color(k - c.r, k - c.g, k - c.b, c.a));
      }
  });
  Material invert("Test/Invert");
  invert.SetFloat("_Amount", 1.0f);
  const auto v = dst.version();
  // The count is static, so it is compared with its value before the blit and not with zero.
  const long blits = Graphics::blitCount();
  Graphics::Blit(&src, &dst, invert);
  EXPECT_GT(dst.version(), v);
  EXPECT_EQ(Graphics::blitCount(), blits + 1);
  // 255 - 200 = 55, 255 - 100 = 155 and 255 - 50 = 205, while the kernel keeps alpha.
  EXPECT_EQ(dst.GetPixel32(3, 3), (Color32{55, 155, 205, 255}));

  Material unknown("NoSuchKernel");
  Graphics::Blit(&src, &dst, unknown);
  Graphics::Blit(&src, &dst, unknown);
  // The inverted colours from the first blit were still in dst, so the source's colours prove that
  // the fallback wrote them.
  EXPECT_EQ(dst.GetPixel32(0, 0), (Color32{200, 100, 50, 255}));  // plain copy instead
  int warnings = 0;
  // Each exact match adds 1. Two blits with the same unknown shader must warn once.
  for (auto& l : _log->lines()) warnings += l.text == "Graphics.Blit: no blit kernel for shader 'NoSuchKernel'";
  EXPECT_EQ(warnings, 1);
}

}  // namespace
