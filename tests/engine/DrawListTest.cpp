// The frame extracted for drawing, checked without a GL context: which draws
// it holds and in which order, skins, particle quads and the 2D batches.

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Camera.h"
#include "engine/Draw2D.h"
#include "engine/DrawList.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class DrawListTest : public EngineTest {
 protected:
  static MeshRenderer* AddQuad(const char* name, float z, const char* shader, int queue = -1) {
    auto* o = SceneObject::Create(name);
    o->transform().SetPosition({0, 0, z});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Quad();
    auto m = std::make_shared<Material>(shader);
    m->name = name;
    if (queue >= 0) m->SetRenderQueue(queue);
    r->SetSharedMaterial(m);
    return r;
  }
  static void AddCamera() {
    auto* cam = SceneObject::Create("Camera");
    cam->transform().SetRotation(LookRotation({0, 0, 1}));
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
  }
  DrawList Extract() {
    Step();
    DrawList list;
    ExtractDrawList(list, 180, 320);
    return list;
  }
  static std::vector<std::string> Names(const DrawList& list) {
    std::vector<std::string> names;
    for (const MeshDraw& d : list.meshes) names.push_back(d.material->name);
    return names;
  }
};

TEST_F(DrawListTest, OpaqueDrawsComeFrontToBackThenTransparentOnesBackToFront) {
  AddCamera();
  AddQuad("OpaqueFar", 8, "Toon");
  AddQuad("GlassNear", 3, "Transparent");
  AddQuad("OpaqueNear", 2, "Toon");
  AddQuad("GlassFar", 9, "Transparent");
  AddQuad("Background", 20, "Toon", 1000);  // an earlier queue goes first, however far
  AddQuad("QueuedGlass", 1, "Toon", 2600);  // a queue from 2500 on blends
  AddQuad("Unknown", 5, "NoSuchShader");    // drawn as the lit default
  AddQuad("Hidden", 4, "Toon")->SetEnabled(false);
  const DrawList list = Extract();
  ASSERT_TRUE(list.hasCamera);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Background", "OpaqueNear", "Unknown", "OpaqueFar", "QueuedGlass",
                                                   "GlassFar", "GlassNear"}));
  EXPECT_EQ(list.meshes[2].shader, nullptr);
  EXPECT_FALSE(list.meshes[2].transparent);
  EXPECT_TRUE(list.meshes[4].transparent);
  EXPECT_EQ(list.meshes[1].model[3], Vector4(0, 0, 2, 1));
  EXPECT_EQ(list.camera.background, Color(0, 0, 1, 1));
}

TEST_F(DrawListTest, MeshesOutsideTheViewAreLeftOut) {
  AddCamera();  // at the origin, looking along +z
  struct Case {
    const char* name;
    Vector3 at;
    bool shown;
  };
  const Case cases[] = {
      {"Ahead", {0, 0, 5}, true},
      {"Behind", {0, 0, -5}, false},
      {"FarLeft", {-50, 0, 5}, false},
      {"FarAbove", {0, 50, 5}, false},
      {"BeyondFar", {0, 0, 5000}, false},
      {"EdgeOverlap", {2.6f, 0, 5}, true},  // its centre is outside, a corner is in view
  };
  for (const Case& c : cases) {
    auto* r = AddQuad(c.name, c.at.z, "Toon");
    r->transform().SetPosition(c.at);
    r->transform().SetLocalScale({3, 3, 1});
  }
  // A mesh changed after its bounds were taken is judged by its vertices now.
  auto* grown = AddQuad("Grown", 5, "Toon");
  grown->transform().SetPosition({-40, 0, 5});
  grown->mesh = Mesh::Quad();
  for (Vector3& v : grown->mesh->vertices) v.x += 40;
  grown->mesh->MarkChanged();
  std::vector<std::string> shown = Names(Extract());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Ahead", "EdgeOverlap", "Grown"}));
}

TEST_F(DrawListTest, EveryMeshIsHandedOnOnceWhenFirstMetInViewOrNot) {
  AddCamera();
  auto* ahead = AddQuad("Ahead", 5, "Toon");
  auto* behind = AddQuad("Behind", -5, "Toon");
  behind->mesh = ahead->mesh;  // one mesh on two renderers is handed on once
  auto* other = AddQuad("Other", -8, "Toon");
  DrawList list = Extract();
  EXPECT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.newMeshes, (std::vector<std::shared_ptr<Mesh>>{ahead->mesh, other->mesh}));
  Step();
  ExtractDrawList(list, 180, 320);
  EXPECT_TRUE(list.newMeshes.empty());
  // A renderer added later brings its mesh in its first frame.
  auto* late = AddQuad("Late", -3, "Toon");
  Step();
  ExtractDrawList(list, 180, 320);
  EXPECT_EQ(list.newMeshes, (std::vector<std::shared_ptr<Mesh>>{late->mesh}));
}

TEST_F(DrawListTest, AMeshSmallOnScreenIsDrawnAsItsFarStandIn) {
  AddCamera();  // 320 pixels high, 60 degrees: a unit sphere 100 ahead is a few pixels across
  const std::shared_ptr<Mesh> sphere = Mesh::BuiltIn("Meshes/Sphere");
  ASSERT_NE(sphere->farMesh(), nullptr);
  const std::shared_ptr<Mesh> far = *sphere->farMesh();
  EXPECT_LT(far->vertexCount(), sphere->vertexCount());
  struct Case {
    const char* name;
    float z, scale;
    bool far;
  };
  const Case cases[] = {
      {"Near", 3, 1, false},
      {"Small", 100, 1, true},
      {"LargeFarOff", 100, 40, false},  // a big body keeps its own mesh at any distance
  };
  for (const Case& c : cases) {
    auto* r = AddQuad(c.name, c.z, "Toon");
    r->mesh = sphere;
    r->transform().SetLocalScale(Vector3(c.scale));
  }
  // A mesh changed since it got the stand-in shows its own vertices.
  auto* changed = AddQuad("Changed", 100, "Toon");
  changed->mesh = Mesh::BuiltIn("Meshes/Sphere");
  for (Vector3& v : changed->mesh->vertices) v.y *= 0.5f;
  changed->mesh->MarkChanged();
  const DrawList list = Extract();
  ASSERT_EQ(list.meshes.size(), 4u);
  for (const MeshDraw& d : list.meshes) {
    const std::string name = d.material->name;
    SCOPED_TRACE(name);
    if (name == "Changed") {
      EXPECT_EQ(d.mesh, changed->mesh);
    } else {
      const bool wantFar =
          std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return name == c.name; })->far;
      EXPECT_EQ(d.mesh, wantFar ? far : sphere);
    }
  }
}

TEST_F(DrawListTest, WithoutACameraOnlyTheBackgroundAndTheTwoDimensionalLayerRemain) {
  AddQuad("Quad", 2, "Toon");
  struct Recorder : Behaviour {
    void OnGui() override { Draw2D::Rectangle({0, 0, 10, 10}, Color(1, 0, 0, 1)); }
  };
  SceneObject::Create("UI")->AddComponent<Recorder>();
  Step();  // let the recorder join
  const DrawList list = Extract();
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_EQ(list.uiIndices.size(), 6u);
}

TEST_F(DrawListTest, SkinsAreWorldSpaceAndParticlesFaceTheCamera) {
  AddCamera();
  auto mesh = Mesh::Cube();
  mesh->boneWeights.assign(mesh->vertices.size(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
  mesh->bindposes = {Matrix4x4(1.0f)};
  auto* bone = SceneObject::Create("Bone");
  bone->transform().SetPosition({0, 0, 6});
  auto* skinned = SceneObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
  skinned->sharedMesh = mesh;
  skinned->bones = {Ref<Transform>(&bone->transform())};
  skinned->rootBone = Ref<Transform>(&bone->transform());
  skinned->SetSharedMaterial(std::make_shared<Material>("Unlit"));
  AddQuad("Nearer", 5, "Toon");

  auto* ps = SceneObject::Create("Sparks")->AddComponent<ParticleSystem>();
  ps->transform().SetPosition({1, 0, 4});
  ps->emissionRate = 0;
  ps->Emit(2);
  std::vector<Particle> two(2);
  ASSERT_EQ(ps->GetParticles(two.data(), 2), 2);
  for (Particle& p : two) {
    p.position = {0, 0, 0};
    p.velocity = {0, 0, 0};
    p.size = 2;
    p.remainingLifetime = p.startLifetime = 100;
  }
  ps->SetParticles(two.data(), 2);

  DrawList list = Extract();
  ASSERT_EQ(list.skins.size(), 1u);
  EXPECT_EQ(list.skins[0].rendererId, skinned->instanceId());
  // Without blend shapes at work the skin is deformed while drawn: the list
  // carries its bones' matrices, which follow the bone.
  EXPECT_EQ(list.skins[0].vertexCount, 0u);
  ASSERT_EQ(list.skins[0].bones.size(), 1u);
  EXPECT_NEAR(list.skins[0].bones[0][3].z, 6, 1e-4f);
  // A blend shape at work deforms it here, in world space, after the bones.
  mesh->blendShapes.push_back({"Up", std::vector<Vector3>(mesh->vertices.size(), Vector3(0, 1, 0)), {}});
  skinned->SetBlendShapeWeight(0, kBlendShapeFullWeight);
  list = Extract();
  ASSERT_EQ(list.skins.size(), 1u);
  EXPECT_TRUE(list.skins[0].bones.empty());
  ASSERT_EQ(list.skins[0].vertexCount, mesh->vertices.size());
  // It is drawn with an identity model and sorted by its root bone.
  const SceneVertex& v = list.skinVertices[list.skins[0].firstVertex];
  EXPECT_NEAR(v.position[1], mesh->vertices[0].y + 1, 1e-4f);
  EXPECT_NEAR(v.position[2], mesh->vertices[0].z + 6, 1e-4f);
  ASSERT_EQ(list.meshes.size(), 2u);
  EXPECT_EQ(list.meshes[0].material->name, "Nearer");
  EXPECT_EQ(list.meshes[1].skin, 0);
  EXPECT_EQ(list.meshes[1].model, Matrix4x4(1.0f));

  // Two quads of one system in one range, centred on the system's place (local space).
  ASSERT_EQ(list.particles.size(), 1u);
  EXPECT_EQ(list.particles[0].indexCount, 12u);
  ASSERT_EQ(list.particleVertices.size(), 8u);
  const SceneVertex& lo = list.particleVertices[0];  // bottom left: centre - right - up
  EXPECT_NEAR(lo.position[0], 1 - list.camera.right.x, 1e-4f);
  EXPECT_NEAR(lo.position[1], -list.camera.up.y, 1e-4f);
  EXPECT_NEAR(lo.position[2], 4, 1e-4f);

  // A skin that goes leaves no stale skin behind.
  skinned->SetEnabled(false);
  DrawList again = list;
  Step();
  ExtractDrawList(again, 180, 320);
  EXPECT_TRUE(again.skins.empty());
  EXPECT_EQ(again.meshes.size(), 1u);
}

TEST_F(DrawListTest, ASkinSmallOnScreenIsDrawnAsItsFarStandInWhileItsBonesDeformIt) {
  AddCamera();  // a unit box 200 ahead is a pixel or two across, 3 ahead many dozen
  auto skinnable = [] {
    auto m = Mesh::Cube();
    m->boneWeights.assign(m->vertices.size(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
    m->bindposes = {Matrix4x4(1.0f)};
    m->blendShapes.push_back({"Up", std::vector<Vector3>(m->vertices.size(), Vector3(0, 1, 0)), {}});
    return m;
  };
  auto far = skinnable();
  far->blendShapes.clear();
  auto weightless = Mesh::Cube();  // a stand-in the bones cannot deform
  struct Case {
    const char* name;
    float z;
    bool shapeAtWork;
    bool farWeighted;
    bool wantFar;
    float scaleX = 1;  // -1 mirrors it: its back faces must stay
  };
  const Case cases[] = {
      {"Near", 3, false, true, false},
      {"Small", 200, false, true, true},
      {"SmallShaped", 200, true, true, false},  // deformed from its own vertices before drawing
      {"SmallWeightless", 200, false, false, false},
      {"NearMirrored", 3, false, true, false, -1},
  };
  std::map<std::string, std::shared_ptr<Mesh>> meshes;
  for (const Case& c : cases) {
    auto* bone = SceneObject::Create(std::string(c.name) + "Bone");
    bone->transform().SetPosition({0, 0, c.z});
    bone->transform().SetLocalScale({c.scaleX, 1, 1});
    auto* skinned = SceneObject::Create(c.name)->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = skinnable();
    skinned->sharedMesh->SetFarMesh(c.farWeighted ? far : weightless);
    skinned->bones = {Ref<Transform>(&bone->transform())};
    skinned->rootBone = Ref<Transform>(&bone->transform());
    auto m = std::make_shared<Material>("Toon");
    m->name = c.name;
    skinned->SetSharedMaterial(m);
    if (c.shapeAtWork) skinned->SetBlendShapeWeight(0, 50);
    meshes[c.name] = skinned->sharedMesh;
  }
  const DrawList list = Extract();
  ASSERT_EQ(list.meshes.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = std::find_if(list.meshes.begin(), list.meshes.end(),
                                [&](const MeshDraw& m) { return m.material->name == c.name; });
    ASSERT_NE(d, list.meshes.end());
    EXPECT_EQ(d->mesh, c.wantFar ? far : meshes[c.name]);
    EXPECT_EQ(d->closed, c.scaleX > 0);
  }
}

TEST_F(DrawListTest, ACardLiesInThePlaneItsRotationGivesAndIsLitAlikeFromEitherFace) {
  AddCamera();
  auto* ps = SceneObject::Create("Paper")->AddComponent<ParticleSystem>();
  ps->emissionRate = 0;
  ps->main.simulationSpace = SimulationSpace::World;
  ps->look = ParticleLook::Card;
  ps->cardAspect = 0.5f;
  ps->Emit(3);
  // Upright facing the camera, the same card turned to show its back, and one laid flat.
  const Vector3 turns[3] = {{0, 0, 0}, {0, 180, 0}, {90, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    Particle& p = ps->particlesInPlace()[static_cast<size_t>(i)];
    p.position = {0, 0, 5};
    p.velocity = {0, 0, 0};
    p.rotation = turns[i];
    p.angularVelocity = {0, 0, 0};
    p.size = p.startSize = 2;
    p.color = p.startColor = Color(0.5f, 0.5f, 0.5f, 1);
    p.remainingLifetime = p.startLifetime = 100;
  }
  const DrawList list = Extract();
  ASSERT_EQ(list.particles.size(), 1u);
  EXPECT_TRUE(list.particles[0].cards);
  ASSERT_EQ(list.particleVertices.size(), 12u);
  // Two units wide and one tall, in the card's own plane: the upright one in
  // the plane facing the camera, the flat one level with the ground.
  const auto corner = [&](int card, int k) {
    const float* v = list.particleVertices[static_cast<size_t>(card * 4 + k)].position;
    return Vector3(v[0], v[1], v[2]);
  };
  EXPECT_NEAR(glm::distance(corner(0, 0), Vector3(-1, -0.5f, 5)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(corner(0, 2), Vector3(1, 0.5f, 5)), 0, 1e-4f);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(corner(2, k).y, 0, 1e-4f);
  EXPECT_NEAR(glm::distance(corner(2, 0), corner(2, 2)), std::sqrt(5.0f), 1e-4f);
  // Shaded by how squarely the light falls on it, from either face: the back
  // of a card is as bright as its front, and the flat card under the high
  // light is brighter than the upright ones.
  const auto red = [&](int card) { return list.particleVertices[static_cast<size_t>(card * 4)].color[0]; };
  EXPECT_NEAR(red(1), red(0), 1e-5f);
  EXPECT_GT(red(2), red(0) + 0.05f);
  EXPECT_LT(red(0), 0.5f);
  // A card that lets all the light through is lit alike at every angle.
  ps->cardTranslucency = 1;
  const DrawList through = Extract();
  const auto redThrough = [&](int card) { return through.particleVertices[static_cast<size_t>(card * 4)].color[0]; };
  EXPECT_NEAR(redThrough(0), redThrough(2), 1e-5f);
  EXPECT_GT(redThrough(0), red(2));
}

TEST_F(DrawListTest, ParticleSystemsDrawInTheOrderOfTheScenesHierarchyNotOfTheirMaking) {
  AddCamera();
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B");
  auto* c = SceneObject::Create("C");
  c->transform().SetParent(&a->transform());
  auto* kept = SceneObject::Create("Kept");
  Scenes::KeepAlive(*kept);
  auto* hidden = SceneObject::Create("Hidden");
  // Made in another order than they stand: the kept one first, the parent's last.
  auto sparks = [](SceneObject* o, float red) {
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->emissionRate = 0;
    ps->Emit(1);
    Particle p;
    ps->GetParticles(&p, 1);
    p.position = {0, 0, 5};
    p.velocity = {0, 0, 0};
    p.remainingLifetime = p.startLifetime = 100;
    p.color = Color(red, 0, 0, 1);
    ps->SetParticles(&p, 1);
    return ps;
  };
  sparks(kept, 0.4f);
  sparks(hidden, 0.9f);
  sparks(c, 0.2f);
  sparks(b, 0.3f);
  sparks(a, 0.1f);
  hidden->SetActive(false);

  // The active scene's roots in turn, each object's systems before its
  // children's, then the kept scene; nothing of an inactive object.
  const DrawList list = Extract();
  std::vector<float> reds;
  for (const ParticleDraw& d : list.particles)
    reds.push_back(list.particleVertices[list.particleIndices[d.firstIndex]].color[0]);
  EXPECT_EQ(reds, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(DrawListTest, TwoDimensionalCommandsMergeIntoBatchesByImageAndClip) {
  struct Recorder : Behaviour {
    std::shared_ptr<Texture> tex = std::make_shared<Texture>(2, 2, Color32{255, 255, 0, 255});
    std::shared_ptr<Texture> empty = std::make_shared<Texture>();
    void OnGui() override {
      Draw2D::Rectangle({0, 0, 10, 10}, Color(1, 0, 0, 1));
      Draw2D::Rectangle({20, 0, 10, 10}, Color(0, 1, 0, 1));  // same image and clip: merged
      Draw2D::Image({0, 20, 10, 10}, tex);
      Draw2D::Image({20, 20, 10, 10}, tex);    // the same texture: merged
      Draw2D::Image({40, 20, 10, 10}, empty);  // nothing to show: samples white
      Draw2D::PushClip({0, 0, 5, 5});
      Draw2D::Rectangle({0, 0, 10, 10}, Color(1, 1, 1, 1));  // another clip: a batch of its own
      Draw2D::PopClip();
    }
  };
  auto* r = SceneObject::Create("UI")->AddComponent<Recorder>();
  Step();
  const DrawList list = Extract();
  struct Expect {
    UiImage image;
    uint32_t first, count;
  };
  const std::vector<Expect> expected = {
      {UiImage::White, 0, 12}, {UiImage::Texture, 12, 12}, {UiImage::White, 24, 6}, {UiImage::White, 30, 6}};
  ASSERT_EQ(list.uiBatches.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.uiBatches[i].image, expected[i].image);
    EXPECT_EQ(list.uiBatches[i].firstIndex, expected[i].first);
    EXPECT_EQ(list.uiBatches[i].indexCount, expected[i].count);
  }
  EXPECT_EQ(list.uiBatches[1].texture, r->tex);
  EXPECT_EQ(list.uiBatches[2].texture, nullptr);
  EXPECT_EQ(list.uiBatches[3].clip, Rect(0, 0, 5, 5));
  EXPECT_EQ(list.uiVertices.size(), 24u);
}

}  // namespace
