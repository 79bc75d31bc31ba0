// Drawing offscreen with the real GL backend: a small scene and a 2D layer are
// drawn, written as a screenshot and read back. Skips when this machine has no
// GL driver for offscreen drawing (fails in CI).

#include <imgui.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Draw2D.h"
#include "engine/DrawList.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/StaticBatch.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Gui.h"
#include "game/runner/WaterShader.h"
#include "support/EngineFixture.h"
#include "support/NeedsDriver.h"

using namespace engine;
using testing_support::EngineTest;

// The GL driver keeps its thread-local storage in blocks the sanitizer's
// tracking of dynamic TLS misreads, which can crash the leak check at exit;
// the leak check still scans every thread's storage without that tracking.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

class OffscreenRenderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BackendOptions o;
    o.kind = BackendKind::Offscreen;
    o.width = 180;
    o.height = 320;
    std::string why;
    _backend = SdlBackend::Create(o, true, &why);
    if (!_backend)
      SKIP_OR_FAIL_WITHOUT_DRIVER("No GL driver for offscreen drawing here (" << why << "); drawing is not checked");
  }
  void TearDown() override {
    _backend.reset();
    EngineTest::TearDown();
  }

  // Runs one frame, draws it and reads it back through the screenshot path.
  std::shared_ptr<Texture> Frame() {
    const std::string file = _dir->path() + "/frame.png";
    _backend->RequestScreenshot(file, Time::frameCount() + 1);
    Step();
    _backend->Present();
    EXPECT_EQ(_backend->screenshotState(), Backend::ShotState::Written);
    return Texture::FromPngFile(file);
  }

  static MeshRenderer* AddShape(const char* name, std::shared_ptr<Mesh> mesh, Color color, Vector3 pos,
                                Vector3 scale = {1, 1, 1}, const char* shader = "Toon") {
    auto* o = SceneObject::Create(name);
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    auto m = std::make_shared<Material>(shader);
    m->SetColor(color);
    r->SetSharedMaterial(m);
    return r;
  }

  // A cube skinned to one bone (made here), with a blend shape that moves it up by `rise`.
  static SkinnedMeshRenderer* AddSkinnedCube(float rise, Transform*& bone) {
    auto mesh = Mesh::Cube();
    mesh->boneWeights.assign(mesh->vertices.size(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
    mesh->bindposes = {Matrix4x4(1.0f)};
    BlendShape up;
    up.name = "Up";
    up.deltaVertices.assign(mesh->vertices.size(), Vector3(0, rise, 0));
    mesh->blendShapes.push_back(up);
    bone = &SceneObject::Create("Bone")->transform();
    auto* skin = SceneObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = std::move(mesh);
    skin->bones = {Ref<Transform>(bone)};
    return skin;
  }

  void AddCameraAndLight() {
    auto* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 3, -6});
    cam->transform().SetRotation(LookRotation(glm::normalize(Vector3(0, -3, 6))));
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(LookRotation(glm::normalize(Vector3(0.2f, -1, 0.5f))));
    sun->AddComponent<Light>();
  }

  static bool Reddish(Color32 c) { return c.r > 120 && c.g < 80 && c.b < 80; }
  static bool Yellowish(Color32 c) { return c.r > 120 && c.g > 120 && c.b < 80; }

  // A row of boxes in red and yellow on green ground: two of them turned, one
  // mirrored, all of one mesh when `mesh` is given and each of its own otherwise.
  std::vector<MeshRenderer*> AddBoxRow(std::shared_ptr<Mesh> mesh, Transform* parent = nullptr) {
    AddShape("Ground", Mesh::Plane(), Color(0, 0.8f, 0, 1), {0, 0, 0});
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 6; ++i) {
      const Color c = i % 2 ? Color(1, 0.9f, 0, 1) : Color(1, 0, 0, 1);
      auto* r = AddShape("Box", mesh ? mesh : Mesh::Cube(), c, {-2.5f + static_cast<float>(i), 0.45f, i % 2 * 1.0f},
                         {i == 3 ? -0.7f : 0.7f, 0.7f, 0.7f});
      if (i == 1 || i == 4) r->transform().SetLocalEulerAngles({0, 25.0f * static_cast<float>(i), 0});
      if (parent) r->transform().SetParent(parent);
      boxes.push_back(r);
    }
    return boxes;
  }

  static int PixelsApart(const Texture& a, const Texture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) {
      const Color32 p = a.pixels()[i], q = b.pixels()[i];
      n += p.r != q.r || p.g != q.g || p.b != q.b;
    }
    return n;
  }

  std::unique_ptr<SdlBackend> _backend;
};

TEST_F(OffscreenRenderTest, SceneShowsTheCubeOnTheGroundUnderTheSky) {
  AddCameraAndLight();
  AddShape("Ground", Mesh::Plane(), Color(0, 0.8f, 0, 1), {0, 0, 0});
  auto* cube = AddShape("Cube", Mesh::Cube(), Color(1, 0, 0, 1), {0, 0.5f, 0}, {1.5f, 1.5f, 1.5f});
  auto shot = Frame();
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->width(), 180);
  ASSERT_EQ(shot->height(), 320);
  const Color32 sky = shot->GetPixel32(90, 5);
  EXPECT_TRUE(sky.b > 200 && sky.r < 40 && sky.g < 40) << int(sky.r) << "," << int(sky.g) << "," << int(sky.b);
  const Color32 centre = shot->GetPixel32(90, 160);
  EXPECT_TRUE(Reddish(centre)) << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);
  const Color32 ground = shot->GetPixel32(20, 300);
  EXPECT_TRUE(ground.g > 80 && ground.r < 60 && ground.b < 60)
      << int(ground.r) << "," << int(ground.g) << "," << int(ground.b);

  // Solids lose their back faces; mirrored by a negative scale, the cube still
  // shows its outside, lit the same.
  cube->transform().SetLocalScale({-1.5f, 1.5f, 1.5f});
  const Color32 mirrored = Frame()->GetPixel32(90, 160);
  EXPECT_NEAR(mirrored.r, centre.r, 3);
  EXPECT_NEAR(mirrored.g, centre.g, 3);
  cube->transform().SetLocalScale({1.5f, 1.5f, 1.5f});

  // A transparent object in front tints what is behind it without hiding it.
  AddShape("Glass", Mesh::Quad(), Color(1, 1, 1, 0.5f), {0, 0.9f, -2.5f}, {3, 3, 1}, "Transparent");
  const Color32 tinted = Frame()->GetPixel32(90, 160);
  EXPECT_GT(tinted.g, centre.g + 40);
  EXPECT_GT(tinted.r, 120);
}

TEST_F(OffscreenRenderTest, TwoDimensionalLayerDrawsOverTheSceneScaledToTheSurface) {
  // The design (720 x 1280) maps onto 180 x 320 at a quarter of its size.
  auto tex = std::make_shared<Texture>(4, 4, Color32{255, 255, 0, 255});
  struct Recorder : Behaviour {
    std::shared_ptr<Texture> tex;
    void OnGui() override {
      Draw2D::Rectangle({0, 0, 200, 200}, Color(1, 1, 1, 1));
      Draw2D::PushClip({400, 0, 100, 100});
      Draw2D::Rectangle({400, 0, 320, 320}, Color(1, 0, 0, 1));  // clipped to 100 x 100
      Draw2D::PopClip();
      Draw2D::Image({0, 1000, 200, 200}, tex);
      TextStyle big;
      big.size = 200;
      big.color = Color(1, 1, 1, 1);
      Draw2D::Text({300, 600}, "WW", big);
    }
  };
  auto* r = SceneObject::Create("UI")->AddComponent<Recorder>();
  r->tex = tex;
  Step();  // let the recorder join
  auto shot = Frame();
  ASSERT_NE(shot, nullptr);
  const Color32 white = shot->GetPixel32(25, 25), yellow = shot->GetPixel32(25, 275);
  EXPECT_TRUE(white.r > 250 && white.g > 250 && white.b > 250);
  EXPECT_TRUE(yellow.r > 250 && yellow.g > 250 && yellow.b < 10);
  EXPECT_TRUE(Reddish(shot->GetPixel32(110, 10)));
  EXPECT_FALSE(Reddish(shot->GetPixel32(140, 10)));  // outside the clip
  EXPECT_FALSE(Reddish(shot->GetPixel32(110, 40)));
  int lit = 0;
  for (int y = 150; y < 205; ++y)
    for (int x = 75; x < 180; ++x) lit += shot->GetPixel32(x, y).r > 200;
  EXPECT_GT(lit, 200) << "the text's glyphs should cover part of their box";
  EXPECT_LT(shot->GetPixel32(90, 120).r, 40);  // no camera: the frame is cleared dark

  // The texture (and the glyph atlas) are uploaded once, and again only after their pixels change.
  EXPECT_EQ(_backend->renderStats()->textureUploads, 2);
  Frame();
  EXPECT_EQ(_backend->renderStats()->textureUploads, 0);
  tex->SetPixel32(0, 0, {0, 0, 0, 255});
  Frame();
  EXPECT_EQ(_backend->renderStats()->textureUploads, 1);
}

TEST_F(OffscreenRenderTest, ImmediateGuiWindowsAreDrawnThroughTheSameRenderer) {
  struct Panel : Behaviour {
    void OnGui() override {
      if (!Gui::enabled()) return;
      ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1, 0, 0, 1));
      ImGui::SetNextWindowPos(ImVec2(0, 400));
      ImGui::SetNextWindowSize(ImVec2(720, 400));
      ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoTitleBar);
      ImGui::Text("Hello");
      ImGui::End();
      ImGui::PopStyleColor();
    }
  };
  SceneObject::Create("Panel")->AddComponent<Panel>();
  Gui::SetEnabled(true);
  Step();
  auto shot = Frame();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(Reddish(shot->GetPixel32(90, 160)));  // design (360, 640): inside the panel
  EXPECT_FALSE(Reddish(shot->GetPixel32(90, 40)));
  Gui::SetEnabled(false);
}

TEST_F(OffscreenRenderTest, SkinsBlendShapesTextureWindowsAndParticlesShow) {
  AddCameraAndLight();
  Transform* bone = nullptr;
  auto* skinned = AddSkinnedCube(1.5f, bone);
  auto red = std::make_shared<Material>("Unlit");
  red->SetColor(Color(1, 0, 0, 1));
  skinned->SetSharedMaterial(red);

  auto atCentre = [](const std::shared_ptr<Texture>& t) { return t->GetPixel32(90, 160); };
  EXPECT_TRUE(Reddish(atCentre(Frame())));
  bone->SetPosition({1.2f, 0, 0});  // the skin follows its bone off the centre
  auto moved = Frame();
  EXPECT_FALSE(Reddish(atCentre(moved)));
  const Vector3 s = Camera::main()->WorldToScreenPoint({1.2f, 0, 0}, {180, 320});
  EXPECT_TRUE(Reddish(moved->GetPixel32(static_cast<int>(s.x), static_cast<int>(320 - s.y))));
  bone->SetPosition({0, 0, 0});
  skinned->SetBlendShapeWeight(0, kBlendShapeFullWeight);  // moved up by its shape
  auto raised = Frame();
  const Vector3 top = Camera::main()->WorldToScreenPoint({0, 1.5f, 0}, {180, 320});
  EXPECT_TRUE(Reddish(raised->GetPixel32(90, static_cast<int>(320 - top.y))));
  skinned->SetEnabled(false);

  // A texture of two halves, red and green, shown through the scale and offset
  // of its material: only the green half shows.
  auto halves = std::make_shared<Texture>(2, 1);
  halves->SetPixel32(0, 0, {255, 0, 0, 255});
  halves->SetPixel32(1, 0, {0, 255, 0, 255});
  halves->filterMode = FilterMode::Point;
  auto* quad = AddShape("Quad", Mesh::Quad(), Color::White(), {0, 0.5f, 0}, {2, 2, 1}, "Unlit");
  quad->sharedMaterial()->SetMainTexture(halves);
  quad->sharedMaterial()->SetMainTextureScale({0.5f, 1});
  quad->sharedMaterial()->SetMainTextureOffset({0.5f, 0});
  const Color32 g = atCentre(Frame());
  EXPECT_TRUE(g.g > 200 && g.r < 40) << int(g.r) << "," << int(g.g) << "," << int(g.b);
  // Images stand upright on meshes: the first row of a texture is the top of the quad.
  auto upright = std::make_shared<Texture>(1, 2);
  upright->SetPixel32(0, 0, {255, 0, 0, 255});
  upright->SetPixel32(0, 1, {0, 255, 0, 255});
  upright->filterMode = FilterMode::Point;
  quad->sharedMaterial()->SetMainTexture(upright);
  quad->sharedMaterial()->SetMainTextureScale({1, 1});
  quad->sharedMaterial()->SetMainTextureOffset({0, 0});
  auto standing = Frame();
  const Vector3 hi = Camera::main()->WorldToScreenPoint({0, 1.2f, 0}, {180, 320});
  const Vector3 lo = Camera::main()->WorldToScreenPoint({0, -0.2f, 0}, {180, 320});
  EXPECT_TRUE(Reddish(standing->GetPixel32(90, static_cast<int>(320 - hi.y))));
  EXPECT_GT(standing->GetPixel32(90, static_cast<int>(320 - lo.y)).g, 200);
  // Pixels written into the texture show from the next frame, with the material untouched.
  upright->SetPixel32(0, 0, {0, 0, 255, 255});
  const Color32 repainted = Frame()->GetPixel32(90, static_cast<int>(320 - hi.y));
  EXPECT_TRUE(repainted.b > 200 && repainted.r < 40) << int(repainted.r) << "," << int(repainted.g);
  quad->SetEnabled(false);

  // Particles: camera-facing quads in their own colours.
  auto* ps = SceneObject::Create("Sparks")->AddComponent<ParticleSystem>();
  ps->emissionRate = 0;
  ps->Emit(1);
  Particle p;
  ASSERT_EQ(ps->GetParticles(&p, 1), 1);
  p.velocity = {0, 0, 0};
  p.position = {0, 0, 0};  // the centre of the view, where the soft dot is solid
  p.size = 1.5f;
  p.color = Color(1, 1, 0, 1);
  p.remainingLifetime = p.startLifetime = 100;
  ps->SetParticles(&p, 1);
  const Color32 y = atCentre(Frame());
  EXPECT_TRUE(y.r > 200 && y.g > 200 && y.b < 60) << int(y.r) << "," << int(y.g) << "," << int(y.b);
}

TEST_F(OffscreenRenderTest, WarmingDrawsEveryStateTheScenesLooksCanTakeUnseenBeforeTheyShow) {
  AddCameraAndLight();
  // A lit fade like the doors': blended, queue 3000.
  Shader::Register(ShaderInfo("Test/Fade", 3000, /*transparent=*/true, /*lit=*/true));
  // A skin with vertex colours, a texture and a blend shape, deformed while drawn for now.
  Transform* bone = nullptr;
  auto* skin = AddSkinnedCube(0.5f, bone);
  skin->sharedMesh->colors.assign(skin->sharedMesh->vertices.size(), Color(1, 0.5f, 0.5f, 1));
  auto skinLook = std::make_shared<Material>("Toon");
  skinLook->SetMainTexture(std::make_shared<Texture>(4, 4, Color32{255, 0, 0, 255}));
  skin->SetSharedMaterial(skinLook);
  // A prop hidden when the level is built, with a texture sampled otherwise (smooth, not a power of two).
  auto* prop = AddShape("Prop", Mesh::Quad(), Color::White(), {-1, 0.5f, 0}, {1, 1, 1}, "Unlit");
  auto odd = std::make_shared<Texture>(3, 5, Color32{0, 255, 0, 255});
  odd->filterMode = FilterMode::Bilinear;
  prop->sharedMaterial()->SetMainTexture(odd);
  prop->sceneObject().SetActive(false);

  WarmDrawStates();
  auto warmed = Frame();
  EXPECT_GT(_backend->renderStats()->newDrawStates, 0);
  // The warm draws show nothing: the next frame, drawn without them, is the same.
  auto next = Frame();
  ASSERT_NE(warmed, nullptr);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(warmed->pixels(), next->pixels());

  // What a race does to looks: a hidden prop shown, a blend shape at work (the
  // skin deformed before drawing), a texture taken off, fades (lit and unlit),
  // and the skin deformed while drawn again.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"prop shown", [&] { prop->sceneObject().SetActive(true); }},
      {"blend shape", [&] { skin->SetBlendShapeWeight(0, kBlendShapeFullWeight); }},
      {"texture off", [&] { skinLook->SetMainTexture(nullptr); }},
      {"fades",
       [&] {
         skinLook->SetShader("Test/Fade");
         prop->sharedMaterial()->SetShader("Transparent");
       }},
      {"no blend shape", [&] { skin->SetBlendShapeWeight(0, 0); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    Frame();
    EXPECT_EQ(_backend->renderStats()->newDrawStates, 0) << what;
  }
}

TEST_F(OffscreenRenderTest, ShadersWithAFeatureOfTheirOwnDrawThroughIt) {
  AddCameraAndLight();
  auto flat = [](const char* code) {
    ShaderInfo paint("Test/Paint", 2000, false, /*lit=*/false);
    paint.featureGlsl = code;
    paint.uniforms = {{"_Paint", ShaderUniform::Kind::Color}, {"_Mix", ShaderUniform::Kind::Float}};
    Shader::Register(std::move(paint));
  };
  // The material's properties reach the feature's uniforms.
  flat(
      "uniform vec4 _Paint;\nuniform float _Mix;\nvec3 ShadeFeature(vec3 rgb) { return mix(rgb, _Paint.rgb, _Mix); "
      "}\n");
  auto* quad = AddShape("Quad", Mesh::Quad(), Color::White(), {0, 0.5f, 0}, {4, 4, 1}, "Test/Paint");
  quad->sharedMaterial()->SetColor("_Paint", Color(0, 1, 0, 1));
  quad->sharedMaterial()->SetFloat("_Mix", 1);
  Color32 c = Frame()->GetPixel32(90, 160);
  EXPECT_TRUE(c.g > 240 && c.r < 10 && c.b < 10) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  quad->sharedMaterial()->SetFloat("_Mix", 0);
  c = Frame()->GetPixel32(90, 160);
  EXPECT_TRUE(c.r > 240 && c.g > 240 && c.b > 240) << int(c.r) << "," << int(c.g) << "," << int(c.b);

  // Registered again with other code, the new code draws from the next frame.
  flat("vec3 ShadeFeature(vec3 rgb) { return vec3(1.0, 0.0, 0.0); }\n");
  EXPECT_TRUE(Reddish(Frame()->GetPixel32(90, 160)));

  // Code that does not build is reported once and the shared shading stands in.
  flat("vec3 ShadeFeature(vec3 rgb) { return undefinedThing; }\n");
  c = Frame()->GetPixel32(90, 160);
  EXPECT_TRUE(c.r > 240 && c.g > 240 && c.b > 240) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  Frame();
  EXPECT_EQ(_log->Count(LogLevel::Error), 1);
  EXPECT_TRUE(_log->Contains("Shader 'Test/Paint': its feature is drawn without (", LogLevel::Error));
}

TEST_F(OffscreenRenderTest, TheGamesWaterRipplesAsTimeGoesBy) {
  runner::RegisterWaterShader();
  AddCameraAndLight();
  AddShape("Pool", Mesh::Plane(), Color(0.2f, 0.55f, 0.95f, 1), {0, 0, 0}, {1, 1, 1}, "Water");
  auto before = Frame();
  Step(20);
  auto after = Frame();
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  int changed = 0;
  for (int y = 200; y < 320; y += 4)
    for (int x = 0; x < 180; x += 4) {
      // Lit from above the water's blue is full; the ripples show in red and green there.
      const engine::Color32 a = before->GetPixel32(x, y), b = after->GetPixel32(x, y);
      changed += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_GT(changed, 100) << "the ripples should move over the water";
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
}

// Boxes of one mesh whose looks differ only in colour are instances of one
// call, and look as they do drawn one by one.
TEST_F(OffscreenRenderTest, BoxesOfOneMeshDrawInOneCallAsTheyDoOneByOne) {
  AddCameraAndLight();
  const std::vector<MeshRenderer*> boxes = AddBoxRow(Mesh::Cube());
  auto together = Frame();
  // The ground, the boxes, and the mirrored box (its winding turned) apart.
  EXPECT_EQ(_backend->renderStats()->drawCalls, 3);
  for (MeshRenderer* r : boxes) r->mesh = Mesh::Cube();
  auto apart = Frame();
  EXPECT_EQ(_backend->renderStats()->drawCalls, 7);
  ASSERT_NE(together, nullptr);
  ASSERT_NE(apart, nullptr);
  EXPECT_EQ(PixelsApart(*together, *apart), 0);
  int red = 0, yellow = 0;
  for (const Color32 c : together->pixels()) red += Reddish(c), yellow += Yellowish(c);
  EXPECT_GT(red, 200);
  EXPECT_GT(yellow, 200);
}

// Static props merged per material draw in a call per material and look as
// they did: the merged vertices are placed on the CPU, the renderers' on the
// GPU, so an edge pixel may turn where the two round differently.
TEST_F(OffscreenRenderTest, StaticPropsMergedPerMaterialDrawInACallEachAndLookAsBefore) {
  AddCameraAndLight();
  auto* track = SceneObject::Create("Track");
  const std::vector<MeshRenderer*> boxes = AddBoxRow(nullptr, &track->transform());
  // Two materials, each shared by three boxes.
  for (size_t i = 2; i < boxes.size(); ++i) boxes[i]->SetSharedMaterial(boxes[i % 2]->sharedMaterial());
  auto before = Frame();
  EXPECT_EQ(_backend->renderStats()->drawCalls, 7);
  ASSERT_EQ(StaticBatch::Combine(*track, [](const SceneObject&) { return true; }), 6);
  auto after = Frame();
  EXPECT_EQ(_backend->renderStats()->drawCalls, 3);  // the ground and a batch per material
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_LE(PixelsApart(*before, *after), 4);
  int red = 0, yellow = 0;
  for (const Color32 c : after->pixels()) red += Reddish(c), yellow += Yellowish(c);
  EXPECT_GT(red, 200);
  EXPECT_GT(yellow, 200);
}

}  // namespace
