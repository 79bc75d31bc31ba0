// Blend-shape fading and dissolving of parts as they are shown and hidden.

#include <filesystem>
#include <fstream>

#include "engine/Graphics.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Resources.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "game/body/DynamicPartCombiner.h"
#include "game/body/MergePartBase.h"
#include "game/body_effects/BlendShapesFader.h"
#include "game/body_effects/Dissolvers.h"
#include "game/body_effects/VelRougeUtils.h"
#include "support/EngineFixture.h"

using namespace body_effects;
using body::MergePartBase;
using engine::SceneObject;

namespace {

// Drives parts through show and hide with time stepped by hand, then reads back weights, dissolve
// amounts, materials and active flags. SetUp fills a temporary asset folder with tiny meshes,
// fader settings, textures and part templates. A test then usually installs one actor, holding
// either blend-shape or dissolver settings, and only afterwards spawns parts, which find their
// fader through that actor without being handed it. Combiner tests add two parts of one type, so
// that adding the second hides the first. Step lengths are picked against the 0.3 s and 0.5 s
// durations, so the expected values can be worked out by hand.
class FaderTest : public testing_support::EngineTest {
 protected:
  // _assets gets its value here, so Write works only after this has run; that is why SetUp calls
  // the base SetUp before writing anything.
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    _assets = std::filesystem::path(_dir->path()) / "assets";
    std::filesystem::create_directories(_assets / "Resources");
    o.assetsDir = _assets.string();
    return o;
  }
  // Missing parent folders are created and an existing file is replaced, which lets both install
  // helpers reuse Actor.json. Binary mode keeps the PNG bytes unchanged, and the temporary stream
  // closes at the end of the statement, so the file is complete before a Load follows.
  void Write(const std::string& rel, const std::string& text) {
    auto path = _assets / "Resources" / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void SetUp() override {
    EngineTest::SetUp();
    // One vertex, two shapes: enough for weights to be set and read.
    Write("Meshes/Blob.json", R"({"type":"Mesh","vertices":[0,0,0],"submeshes":[[]],"blendShapes":[
        {"name":"Shrink","deltaVertices":[0,-1,0]},{"name":"Flat","deltaVertices":[0,0,-1]}]})");
    // The first entry of delays applies to a show and the second to a hide. Hiding therefore ends
    // at 0.2 + 0.5 = 0.7 s for shape 0 and at 0.1 + 0.3 = 0.4 s for shape 1. The ease is given
    // once by name and once by number, so both spellings get loaded.
    Write("Faders/Two.json", R"({"type":"BlendShapesFaderInfo","arrFactors":[
        {"idx":0,"range":[0,100],"duration":0.5,"delays":[0,0.2],"ease":"Linear"},
        {"idx":1,"range":[0,100],"duration":0.3,"delays":[0.1,0.1],"ease":6}]})");
    Write("Faders/None.json", R"({"type":"BlendShapesFaderInfo","arrFactors":[]})");
    // The renderer sits on a child while the part components sit on the root, so lookups must
    // search the children. All three are heads, which makes them compete for one place in a
    // combiner.
    for (const char* n : {"Rhino_Head", "Elephant_Head", "Giraffe_Head"})
      Write(std::string("Parts/") + n + ".json", std::string(R"({"name":")") + n + R"(","components":[
          {"type":"MergePartBase"},{"type":"PartJointsSyncer","partType":"HEAD"}],
          "children":[{"name":"Skin","components":[{"type":"SkinnedMeshRenderer","mesh":"Meshes/Blob"}]}]})");
    engine::Texture albedo(8, 8);
    // Texels differ in red and green, at most 7 * 30 = 210, while blue stays at 200. None can
    // equal the magenta edge colour, so the kernel test can tell edge from intact texels.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        albedo.SetPixel32(x, y, {static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30), 200, 255});
    std::string png;
    albedo.EncodePng(png);
    Write("Textures/Spots.png", png);
    Write("Materials/Spots.json", R"({"type":"Material","shader":"Toon","mainTexture":"Textures/Spots"})");
    Write("VelDissolver.json", R"({"type":"Material","shader":"VelDissolver","colors":{"_EdgeColor":[1,0,1,1]}})");
    // Both parts use the same material asset, so a dissolver has to work on a copy and leave the
    // shared one as it was.
    for (const char* n : {"Dis_A", "Dis_B"})
      Write(std::string("Parts/") + n + ".json", std::string(R"({"name":")") + n + R"(","components":[
          {"type":"MergePartBase"},{"type":"PartJointsSyncer","partType":"HEAD"}],
          "children":[{"name":"Skin","components":[{"type":"MeshRenderer","mesh":"Meshes/Cube","material":"Materials/Spots"}]}]})");
    Write("Runner.json", R"({"name":"Runner","components":[{"type":"DynamicPartCombiner"}]})");
  }
  // Both arguments are JSON array text pasted in as it stands. Settings and match texts pair up by
  // position: the first text decides which parts use the first settings.
  void InstallBlendShapes(const std::string& infos, const std::string& matches) {
    Write("Actor.json", R"({"name":"Actor","components":[{"type":"MergeAnmBlendShapesActor","arrInfos":)" + infos +
                            R"(,"arrNameMatch":)" + matches + "}]}");
    engine::Instantiate(engine::Resources::Load<engine::Template>("Actor"));
  }
  // With a linear ease over 0.5 s, one step of 0.25 s lands exactly halfway between the two
  // dissolve amounts.
  void InstallDissolver() {
    Write("Actor.json",
          R"({"name":"Actor","components":[{"type":"MergeAnmDissolverActor","_duration":0.5,"_ease":"Linear"}]})");
    engine::Instantiate(engine::Resources::Load<engine::Template>("Actor"));
  }
  MergePartBase* Spawn(const std::string& name) {
    SceneObject* o = engine::Instantiate(engine::Resources::Load<engine::Template>("Parts/" + name));
    return o ? o->GetComponent<MergePartBase>() : nullptr;
  }
  // Passing true keeps the lookup working on a part that its hide has already made inactive.
  static engine::SkinnedMeshRenderer* Skin(MergePartBase* p) {
    return p->sceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  }
  std::filesystem::path _assets;
};

TEST_F(FaderTest, HideReportsAfterTheShortestFactorSpan) {
  InstallBlendShapes(R"(["Faders/Two"])", R"(["Rhino_Head,Elephant_Head"])");
  MergePartBase* rhino = Spawn("Rhino_Head");
  rhino->OnHide();
  auto* fader = rhino->sceneObject().GetComponent<BlendShapesFader>();
  ASSERT_TRUE(fader);
  EXPECT_FLOAT_EQ(fader->maxFaderTime(), 0.4f);  // min(0.2 + 0.5, 0.1 + 0.3)
  int frames = 0;
  // The cap makes a hide that never reports fail the frame count below instead of looping forever.
  while (rhino->sceneObject().activeSelf() && frames < 100) {
    Step(1, 1.0f / 60.0f);
    ++frames;
  }
  // 0.4 s at 60 frames a second is 24 frames. Shape 0 has then run 0.2 s of its 0.5 s, so its
  // weight is only about 40.
  EXPECT_EQ(frames, 24);
  // The shape tweens keep running to their hidden weights (the first one's hide waits 0.2 s).
  EXPECT_LT(Skin(rhino)->GetBlendShapeWeight(0), 100.0f);
}

TEST_F(FaderTest, AShowSnapsToTheHiddenWeightThenEasesBack) {
  InstallBlendShapes(R"(["Faders/Two"])", R"(["Rhino_Head,Elephant_Head"])");
  MergePartBase* rhino = Spawn("Rhino_Head");
  engine::SkinnedMeshRenderer* skin = Skin(rhino);
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0.0f);  // at its shown weight
  rhino->OnShow();
  // No step has run yet: the snap happens inside OnShow, and it covers shape 1 too although its
  // show tween waits 0.1 s.
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 100.0f);
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(1), 100.0f);
  Step(1, 0.25f);
  EXPECT_NEAR(skin->GetBlendShapeWeight(0), 50.0f, 1e-3f);  // linear, no show delay
  // Halfway through, out-quad has covered 1 - 0.5 * 0.5 = 0.75 of the way from 100 to 0, which
  // leaves 25.
  EXPECT_NEAR(skin->GetBlendShapeWeight(1), 25.0f, 1e-3f);  // 0.15 s of 0.3 s after its delay, out-quad
  // One second has now passed, beyond the end of both show tweens at 0.5 s and 0.4 s.
  Step(3, 0.25f);
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0.0f);
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(1), 0.0f);
  EXPECT_TRUE(rhino->isCombined());
}

TEST_F(FaderTest, SettingsAreChosenByASubstringOfTheMatchText) {
  InstallBlendShapes(R"(["Faders/Two","Faders/None"])", R"(["Rhino_Head,Elephant_Head"])");
  MergePartBase* rhino = Spawn("Rhino_Head");
  MergePartBase* elephant = Spawn("Elephant_Head");
  MergePartBase* giraffe = Spawn("Giraffe_Head");
  // InitFader picks the settings without starting a show or hide, so the choice can be checked by
  // itself.
  for (MergePartBase* p : {rhino, elephant, giraffe}) p->InitFader();
  EXPECT_TRUE(rhino->fader());
  EXPECT_TRUE(elephant->fader());
  EXPECT_FALSE(giraffe->fader());  // "Faders/None" has no match text: no fader, it hides at once
  giraffe->OnHide();
  EXPECT_FALSE(giraffe->sceneObject().activeSelf());
}

TEST_F(FaderTest, NoFactorsMeansTheHideCompletesAtOnce) {
  InstallBlendShapes(R"(["Faders/None"])", R"(["Rhino_Head"])");
  MergePartBase* rhino = Spawn("Rhino_Head");
  rhino->OnHide();
  // The fader exists but has no factor to wait for, unlike a part without matching settings, whose
  // fader is null. Both end up inactive within the OnHide call.
  EXPECT_TRUE(rhino->fader());
  EXPECT_FALSE(rhino->sceneObject().activeSelf());
}

TEST_F(FaderTest, APartShownAgainDuringItsHideStays) {
  InstallBlendShapes(R"(["Faders/Two"])", R"(["Rhino_Head,Elephant_Head"])");
  SceneObject* runner = engine::Instantiate(engine::Resources::Load<engine::Template>("Runner"));
  auto* combiner = runner->GetComponent<body::DynamicPartCombiner>();
  combiner->AddPart(std::string("Parts/Rhino_Head"));
  combiner->AddPart(std::string("Parts/Elephant_Head"));  // the rhino starts to hide
  // Six frames are 0.1 s, well before the rhino's hide would report at 0.4 s.
  Step(6, 1.0f / 60.0f);
  combiner->AddPart(std::string("Parts/Rhino_Head"));  // back before its hide reports
  // One second covers the moment the abandoned hide would have reported, 0.3 s from here, as well
  // as the elephant's own hide. A stale report would switch the rhino off and fail the checks
  // below.
  Step(60, 1.0f / 60.0f);
  SceneObject& rhino = runner->transform().Find("Rhino_Head")->sceneObject();
  SceneObject& elephant = runner->transform().Find("Elephant_Head")->sceneObject();
  EXPECT_TRUE(rhino.activeSelf());
  EXPECT_TRUE(rhino.GetComponent<MergePartBase>()->isCombined());
  EXPECT_FALSE(elephant.activeSelf());
  EXPECT_FLOAT_EQ(Skin(rhino.GetComponent<MergePartBase>())->GetBlendShapeWeight(0), 0.0f);
}

// --- dissolving -------------------------------------------------------------------

TEST_F(FaderTest, DissolveShowRedrawsFromTheMostDissolvedAmountThenRestoresTheSharedMaterial) {
  InstallDissolver();
  MergePartBase* part = Spawn("Dis_A");
  auto* renderer = part->sceneObject().GetComponentInChildren<engine::MeshRenderer>(true);
  // Taken before OnShow, because the show puts the dissolver's own material on the renderer.
  const auto shared = renderer->sharedMaterial();
  part->OnShow();
  auto* dissolver = dynamic_cast<SkinDissolver*>(part->fader());
  ASSERT_TRUE(dissolver);
  EXPECT_EQ(renderer->sharedMaterial(), dissolver->dissolverMaterial());
  EXPECT_NE(dissolver->dissolverMaterial(), shared);
  ASSERT_TRUE(dissolver->renderTexture());
  EXPECT_EQ(dissolver->dissolverMaterial()->mainTexture(), dissolver->renderTexture());
  EXPECT_FLOAT_EQ(dissolver->alpha(), 0.4f);
  // Fully dissolved at the start: every texel transparent.
  EXPECT_EQ(dissolver->renderTexture()->GetPixel32(3, 3).a, 0);
  // Read before the step, so that a higher count proves the texture was drawn again while the
  // tween ran.
  const long blits = engine::Graphics::blitCount();
  Step(1, 0.25f);
  EXPECT_NEAR(dissolver->alpha(), 0.4f + 0.6f * 0.5f, 1e-4f);
  EXPECT_GT(engine::Graphics::blitCount(), blits);
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(dissolver->alpha(), 1.0f);
  EXPECT_EQ(renderer->sharedMaterial(), shared);
  // At amount 1 the kernel must reproduce the source texel for texel, so going back to the shared
  // material causes no visible jump.
  EXPECT_EQ(dissolver->renderTexture()->pixels(), shared->mainTexture()->pixels());
}

TEST_F(FaderTest, DissolveHideReportsAtOnceAndTheTweenRunsOn) {
  InstallDissolver();
  SceneObject* runner = engine::Instantiate(engine::Resources::Load<engine::Template>("Runner"));
  auto* combiner = runner->GetComponent<body::DynamicPartCombiner>();
  combiner->AddPart(std::string("Parts/Dis_A"));
  // Lets the 0.5 s show of the first part finish, so its hide starts from amount 1 and not from
  // somewhere in between.
  Step(3, 0.25f);
  combiner->AddPart(std::string("Parts/Dis_B"));
  SceneObject& a = runner->transform().Find("Dis_A")->sceneObject();
  EXPECT_FALSE(a.activeSelf());  // reported before the hide returned
  auto* dissolver = dynamic_cast<SkinDissolver*>(a.GetComponent<MergePartBase>()->fader());
  ASSERT_TRUE(dissolver);
  // The tween does not depend on the part being active: it goes on after the object is switched
  // off, and its end puts the shared material back.
  EXPECT_TRUE(dissolver->isPlaying());
  Step(1, 0.25f);
  EXPECT_NEAR(dissolver->alpha(), 1.0f - 0.6f * 0.5f, 1e-4f);
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(dissolver->alpha(), 0.4f);
  EXPECT_EQ(a.GetComponentInChildren<engine::MeshRenderer>(true)->sharedMaterial(), dissolver->sharedBaseMaterial());
}

TEST_F(FaderTest, AShowDuringAHideRestartsFromTheMostDissolvedAmount) {
  InstallDissolver();
  MergePartBase* part = Spawn("Dis_A");
  auto* renderer = part->sceneObject().GetComponentInChildren<engine::MeshRenderer>(true);
  part->InitFader();
  auto* dissolver = dynamic_cast<SkinDissolver*>(part->fader());
  // A hide may be started without anyone to report to.
  dissolver->OnFadeOut(nullptr);
  Step(1, 0.25f);
  dissolver->OnFadeIn();
  // The hide had brought the amount down to 0.7 by now; the show does not continue from there but
  // jumps to 0.4.
  EXPECT_FLOAT_EQ(dissolver->alpha(), 0.4f);
  Step(1, 0.25f);  // the hide would have ended here; its restore never runs
  EXPECT_EQ(renderer->sharedMaterial(), dissolver->dissolverMaterial());
  Step(2, 0.25f);
  EXPECT_EQ(renderer->sharedMaterial(), dissolver->sharedBaseMaterial());
}

TEST_F(FaderTest, TransparentDissolversPrepareTheirCopyAndReportWhenTheHideEnds) {
  // No actor is installed here. The parts only supply renderers, and the dissolvers are set up
  // directly, one renderer each.
  MergePartBase* a = Spawn("Dis_A");
  MergePartBase* b = Spawn("Dis_B");
  auto blend = std::make_shared<DynamicDissolver>();
  blend->Init(a->sceneObject().GetComponentInChildren<engine::Renderer>(true), 0.5f, tween::Ease::Linear);
  const auto& m = *blend->dissolverMaterial();
  EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m.GetInt("_DstBlend"), 10);
  EXPECT_EQ(m.GetInt("_ZWrite"), 0);
  EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(m.renderQueue(), 3001);
  EXPECT_EQ(blend->sharedBaseMaterial()->renderQueue(), 2000);  // the shared material is untouched
  auto toon = std::make_shared<ToonDissolver>();
  toon->Init(b->sceneObject().GetComponentInChildren<engine::Renderer>(true), 0.5f, tween::Ease::Linear);
  EXPECT_EQ(toon->dissolverMaterial()->GetInt("_RenderingMode"), 2);
  EXPECT_TRUE(toon->dissolverMaterial()->IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_FALSE(toon->dissolverMaterial()->IsKeywordEnabled("_ALPHABLEND_ON"));

  int reports = 0;
  // Here the report waits for the tween: none at the start, none at 0.25 s, and exactly one by
  // 0.75 s, after the 0.5 s duration has passed.
  blend->OnFadeOut([&] { ++reports; });
  EXPECT_EQ(reports, 0);
  Step(1, 0.25f);
  EXPECT_EQ(reports, 0);
  Step(2, 0.25f);
  EXPECT_EQ(reports, 1);
  EXPECT_FLOAT_EQ(blend->alpha(), 0.4f);
}

TEST_F(FaderTest, TheDissolveKernelCutsWithAGlowingEdgeAndTheBlitMaterialIsShared) {
  auto albedo = engine::Resources::Load<engine::Texture>("Textures/Spots");
  ASSERT_TRUE(albedo);
  engine::RenderTexture rt(64, 64);
  VelRougeUtils::Dissolver(rt, albedo, 1.0f);
  // The target is larger than the 8 by 8 source, so the expected colour is sampled at the texel's
  // centre, (10 + 0.5) / 64 across and (20 + 0.5) / 64 down.
  EXPECT_EQ(rt.GetPixel32(10, 20), engine::ToColor32(albedo->Sample(10.5f / 64, 20.5f / 64)));
  VelRougeUtils::Dissolver(rt, albedo, 0.4f);
  for (auto& p : rt.pixels()) ASSERT_EQ(p.a, 0);
  // An amount between the two ends must show all three zones at once: cut away, glowing edge and
  // untouched.
  VelRougeUtils::Dissolver(rt, albedo, 0.7f);
  int clear = 0, edge = 0, intact = 0;
  for (auto& p : rt.pixels()) {
    if (p.a == 0)
      ++clear;
    else if (p == engine::Color32{255, 0, 255, 255})
      ++edge;
    else
      ++intact;
  }
  EXPECT_GT(clear, 0);
  EXPECT_GT(edge, 0);
  EXPECT_GT(intact, 0);
  auto other = std::make_shared<engine::Texture>(4, 4, engine::Color32{1, 2, 3, 255});
  engine::RenderTexture rt2(4, 4);
  VelRougeUtils::Dissolver(rt2, other, 1.0f);
  // The second call used a different texture and target, yet the one blit material now holds that
  // texture, so it keeps whatever the latest call set.
  EXPECT_EQ(VelRougeUtils::blitMaterial()->GetTexture("_MainTex"), other);
  EXPECT_EQ(rt2.GetPixel32(1, 1), (engine::Color32{1, 2, 3, 255}));
}

}  // namespace
