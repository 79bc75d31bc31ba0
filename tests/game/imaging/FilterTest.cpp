/*
 * Puts image filters on drawn elements, renders the stage and checks both the values sent to each
 * filter's material and the pixels that come out. A filter is attached with BlitTarget or
 * BlitMask, which puts the element into painting mode. Setters called afterwards take effect at
 * the next render, so the tests render before they read a material or a painted texture. Filters
 * that feed on an earlier result need a second render before it shows. The last tests cover packed
 * colours and a blender that lays layers over a renderer's main texture.
 */
#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "game/imaging/MaskFilters.h"
#include "game/imaging/MotionFilters.h"
#include "game/imaging/PixelFilters.h"
#include "game/imaging/UIElementExtend.h"
#include "game/imaging/VelMultiTexBlender.h"
#include "game/imaging/VelRougeTex.h"
#include "toolkit/Painter.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

using engine::Color;
using engine::Color32;
using namespace imaging;
using toolkit::New;
using toolkit::UIGraph;

namespace {

class FilterTest : public ImagingTest {
 protected:
  // A 40 x 20 graph on the stage: left half red, right half blue.
  UIGraph* Target(float w = 40, float h = 20) {
    auto* g = New<UIGraph>();
    // One opaque red fills the whole rectangle, so any pixel that differs after a render is the
    // filter's work.
    g->DrawRect(w, h, 0, {}, {1, 0, 0, 1});
    toolkit::UIRoot::inst().AddChild(g);
    return g;
  }
  // Filters do their work while the stage is painted, so this one call also sends pending
  // parameters and fires OnRendered. The painter itself is thrown away; the results are read from
  // the elements' painting textures.
  void Render() {
    toolkit::RecordingPainter screen;
    toolkit::UIRoot::inst().Render(screen);
  }
};

}  // namespace

TEST_F(FilterTest, AttachedFilterRewritesEveryPaintAndDetachesOnDispose) {
  auto* g = Target();
  auto filter = std::make_shared<AlphaMaskFilter>();
  int rendered = 0;
  filter->OnRendered = [&](std::shared_ptr<engine::Texture> tex) {
    ++rendered;
    // By the time of the call the element already holds the filtered picture, so a listener may
    // use either one.
    EXPECT_EQ(tex, g->paintingTexture());
  };
  filter->BlitTarget(nullptr);  // ignored
  EXPECT_FALSE(g->paintingMode());
  filter->BlitTarget(g);
  EXPECT_EQ(g->filter(), filter);  // the element takes the filter as its own
  EXPECT_TRUE(g->paintingMode());
  // Attaching only marks the material as out of date. The values go out with the next render,
  // which clears the mark.
  EXPECT_TRUE(filter->materialInvalid());
  // A mask that is clear on its left half.
  auto mask = std::make_shared<engine::Texture>(2, 1, Color32{0, 0, 0, 0});
  mask->SetPixel32(1, 0, {0, 0, 0, 255});
  // Point sampling keeps the edge between the two mask pixels sharp. Each covers 20 of the 40
  // columns, so column 2 gets alpha 0 and column 37 gets 255.
  mask->filterMode = engine::FilterMode::Point;
  filter->texAlpha(mask);
  Render();
  EXPECT_EQ(rendered, 1);
  EXPECT_FALSE(filter->materialInvalid());
  EXPECT_EQ(filter->blitMaterial()->GetTexture("_AlphaTex"), mask);
  auto painted = g->paintingTexture();
  EXPECT_EQ(painted->GetPixel32(2, 10).a, 0);
  EXPECT_EQ(painted->GetPixel32(37, 10), (Color32{255, 0, 0, 255}));
  // Disposing the element disposes its filter: painting mode is left and nothing is called any more.
  auto mat = filter->blitMaterial();
  // The test's own shared pointer keeps the filter alive past its element, which is what allows
  // its emptied state to be read here.
  g->Dispose();
  EXPECT_EQ(filter->target(), nullptr);
  EXPECT_EQ(filter->blitMaterial(), nullptr);
  EXPECT_FALSE(filter->OnRendered);
}

TEST_F(FilterTest, FilterWithoutItsMaterialShowsThePaintUnchanged) {
  auto* g = Target();
  auto filter = std::make_shared<MosaicFilter>();
  int rendered = 0;
  filter->OnRendered = [&](std::shared_ptr<engine::Texture>) { ++rendered; };
  // The qualified call reaches the base class's overload that takes a material path, in place of
  // the filter's usual material.
  filter->MatBlitFilter::BlitTarget(g, std::string("Materials/NoSuchFilter"));
  EXPECT_TRUE(_log->Contains("@MatBlitFilter can't load the material 'Materials/NoSuchFilter'"));
  EXPECT_EQ(filter->blitMaterial(), nullptr);
  // A missing material does not stop the render: OnRendered still fires once and the red paint
  // passes through.
  Render();
  EXPECT_EQ(rendered, 1);
  EXPECT_EQ(g->paintingTexture()->GetPixel32(5, 5), (Color32{255, 0, 0, 255}));
}

TEST_F(FilterTest, ParametersAreSentOnValidation) {
  auto* g = Target();
  struct Case {
    const char* what;
    std::shared_ptr<MatBlitFilter> filter;
    std::function<void(const engine::Material&)> check;
  };
  auto reversed = std::make_shared<AlphaMaskFilter>();
  // The flag is sent inverted: true gives _Reverse 0, and the default gives 1.
  reversed->isReverse(true);
  reversed->tiling({2, 3});
  reversed->offset({0.5f, -1});
  auto tint = std::make_shared<TintMaskFilter>();
  // Setting null differs from setting nothing. Null is sent as the shared empty texture, while a
  // texture that was never set is not sent and leaves the material's own in place, as the fabric
  // case shows.
  tint->texTint(nullptr);
  tint->tintColor({0.2f, 0.4f, 0.6f, 1});
  // Ends up in the alpha channel of _TintColor: an alpha of 1 with a tintAlpha of 0.5 is sent as
  // 0.5, and the other channels stay as they are.
  tint->tintAlpha(0.5f);
  tint->ratio4TintTex(0.25f);
  auto fabric = std::make_shared<FabricPrintFilter>();
  fabric->tiling({4, 4});
  auto mosaic = std::make_shared<MosaicFilter>();
  mosaic->mosaic(8);
  mosaic->designSize({128, 64});
  auto disturb = std::make_shared<DisturbFilter>();
  disturb->strength(0.02f);
  const Case cases[] = {
      {"alpha mask by default", std::make_shared<AlphaMaskFilter>(),
       [](const engine::Material& m) {
         EXPECT_EQ(m.GetInt("_Reverse"), 1);
         EXPECT_EQ(m.GetTextureScale("_AlphaTex"), engine::Vector2(1, 1));
         EXPECT_EQ(m.GetTexture("_AlphaTex"), nullptr);  // not sent before it was set
       }},
      {"alpha mask reversed", reversed,
       [](const engine::Material& m) {
         EXPECT_EQ(m.GetInt("_Reverse"), 0);
         EXPECT_EQ(m.GetTextureScale("_AlphaTex"), engine::Vector2(2, 3));
         EXPECT_EQ(m.GetTextureOffset("_AlphaTex"), engine::Vector2(0.5f, -1));
       }},
      {"tint mask", tint,
       [](const engine::Material& m) {
         EXPECT_EQ(m.shader(), "VelTintMasker");
         EXPECT_EQ(m.GetTexture("_TintTex"), VelRougeTex::texEmpty());
         EXPECT_EQ(m.GetColor("_TintColor"), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
         EXPECT_EQ(m.GetFloat("_TintRatio"), 0.25f);
         EXPECT_EQ(m.GetInt("_Reverse"), 1);
       }},
      {"fabric", fabric,
       [](const engine::Material& m) {
         EXPECT_EQ(m.GetTextureScale("_TintTex"), engine::Vector2(4, 4));
         EXPECT_NE(m.GetTexture("_TintTex"), nullptr);  // the template's weave stays until one is set
       }},
      {"mosaic", mosaic,
       [](const engine::Material& m) {
         EXPECT_EQ(m.GetVector("_TexSize"), engine::Vector4(128, 64, 0, 0));
         EXPECT_EQ(m.GetFloat("_SquareWidth"), 8);
       }},
      {"disturbance", disturb,
       [](const engine::Material& m) {
         EXPECT_FLOAT_EQ(m.GetFloat("_DistortTimeFactor"), 0.1f);
         EXPECT_FLOAT_EQ(m.GetFloat("_DistortStrength"), 0.02f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one element, and attaching a filter throws out the one before it. Each
    // material is therefore checked right after its own render, before the next case takes over.
    c.filter->BlitTarget(g);
    Render();
    ASSERT_NE(c.filter->blitMaterial(), nullptr);
    c.check(*c.filter->blitMaterial());
  }
  // Each new filter replaced the one before it on the element.
  EXPECT_EQ(g->filter(), disturb);
  EXPECT_EQ(cases[0].filter->target(), nullptr);
}

TEST_F(FilterTest, TickerShiftsTheNoiseAndFitsItOnlyOnceTheRatioIsWritten) {
  auto* g = Target(128, 64);
  auto filter = std::make_shared<TimeTickerDistortionFilter>();
  filter->BlitTarget(g);
  Render();
  // Later renders update this same material in place, so the reference sees every new value.
  // Disposing the filter lets go of the material, so it is not read after that.
  const auto& m = *filter->blitMaterial();
  EXPECT_EQ(m.GetTextureScale("_AlphaTex"), engine::Vector2(1, 1));
  // A tick comes every 0.333 s and adds 0.05 to both parts of the offset. 21 frames give 0.35 s
  // and one tick; 41 frames give 0.683 s, just past the second tick at 0.666 s.
  Step(21, 1.0f / 60);  // 0.35 s: one tick
  Render();
  EXPECT_FLOAT_EQ(m.GetVector("_DistortOffset").x, 0.05f);
  EXPECT_FLOAT_EQ(m.GetVector("_DistortOffset").y, 0.05f);
  Step(20, 1.0f / 60);  // 0.68 s: two ticks
  Render();
  EXPECT_FLOAT_EQ(m.GetVector("_DistortOffset").x, 0.1f);
  // The target is twice as wide as it is high, yet the scale stays at 1 by 1 until DistorRatio is
  // called, even with the same value it might already have.
  EXPECT_EQ(m.GetTextureScale("_AlphaTex"), engine::Vector2(1, 1));
  filter->DistorRatio(0.5f);
  Render();
  // A 128 x 128 noise over the 128 x 64 target, centred: half of it shows vertically.
  EXPECT_EQ(m.GetTextureScale("_AlphaTex"), engine::Vector2(1, 0.5f));
  // Half of the noise is left over vertically, and centring puts half of that on each side: (1 -
  // 0.5) / 2 = 0.25.
  EXPECT_FLOAT_EQ(m.GetTextureOffset("_AlphaTex").y, 0.25f);
  // The same interval leaves the ticker alone; disposal stops it.
  filter->itvTicker(0.333f);
  filter->Dispose();
  Step(60, 1.0f / 60);
  // Another second would bring about three more ticks and an offset near 0.25 if the ticker were
  // still running.
  EXPECT_FLOAT_EQ(filter->distortOffset().x, 0.1f);
}

TEST_F(FilterTest, ResidueStartsOverWhenTheTargetChangesSize) {
  auto* g = Target(20, 10);
  auto filter = std::make_shared<ResidueFilter>();
  filter->BlitTarget(g);
  Render();
  // Nothing has been kept before the first render, so the empty texture is sent in its place. The
  // result is stored after that, ready for the next render.
  EXPECT_EQ(filter->blitMaterial()->GetTexture("_OtherTex"), VelRougeTex::texEmpty());
  ASSERT_NE(filter->cachedTexture(), nullptr);
  EXPECT_EQ(filter->texRaw(), g->paintingTexture());
  EXPECT_EQ(filter->cachedTexture()->depth(), 24);
  Render();
  auto first = filter->cachedTexture();
  // The texture sent in the second render is still the cached one afterwards, so at an unchanged
  // size the same object is reused.
  EXPECT_EQ(filter->blitMaterial()->GetTexture("_OtherTex"), first);
  // Growing from 20 x 10 to 30 x 12 makes the old cache unfit. A new one is made at the new size,
  // and the render after that feeds on it.
  g->DrawRect(30, 12, 0, {}, {0, 1, 0, 1});
  Render();
  ASSERT_NE(filter->cachedTexture(), nullptr);
  EXPECT_EQ(filter->cachedTexture()->width(), 30);
  EXPECT_EQ(filter->cachedTexture()->height(), 12);
  Render();
  EXPECT_EQ(filter->blitMaterial()->GetTexture("_OtherTex"), filter->cachedTexture());
  // Drops the kept picture and marks the material as out of date, so the next render sends its
  // parameters again.
  filter->EraseAll();
  EXPECT_EQ(filter->cachedTexture(), nullptr);
  EXPECT_TRUE(filter->materialInvalid());
}

TEST_F(FilterTest, AfterimageLaysTheLastResultUnderTheNextPaint) {
  auto* g = Target(20, 10);
  auto filter = std::make_shared<AfterimageFilter>();
  filter->BlitTarget(g);
  Render();
  ASSERT_NE(filter->cachedTexture(), nullptr);
  Render();
  EXPECT_EQ(filter->blitMaterial()->GetTexture("_OtherTex"), filter->cachedTexture());
  // The graph moves its drawing out of the left half: the trail still shows there, fading.
  g->DrawRect(20, 10, 0, {}, {0, 0, 0, 0});
  Render();
  const uint8_t a1 = g->paintingTexture()->GetPixel32(5, 5).a;
  Render();
  const uint8_t a2 = g->paintingTexture()->GetPixel32(5, 5).a;
  EXPECT_GT(a1, 150);
  // Every render lays down the result before it, already weakened, so the trail loses strength
  // step by step and does not vanish at once. Comparing two renders in a row shows this without
  // fixing the exact rate.
  EXPECT_LT(a2, a1);
  EXPECT_GT(a2, 0);
  filter->Dispose();
  EXPECT_EQ(filter->cachedTexture(), nullptr);
}

TEST_F(FilterTest, ObjectMaskFollowsTheMaskObject) {
  auto* holder = New<toolkit::UIComponent>();
  holder->SetSize(100, 50);
  toolkit::UIRoot::inst().AddChild(holder);
  auto* body = New<UIGraph>();
  body->DrawRect(100, 50, 0, {}, {0, 0, 1, 1});
  holder->AddChild(body);
  auto* mask = New<UIGraph>();
  mask->DrawRect(20, 10, 0, {}, {1, 1, 1, 1});
  mask->SetXY(40, 20);
  toolkit::UIRoot::inst().AddChild(mask);
  auto filter = std::make_shared<ObjectAlphaMaskFilter>();
  // The mask object is put into painting mode too, because its picture serves as the alpha source.
  // The filter holds that mode on both objects until it is disposed.
  filter->BlitMask(holder, mask);
  EXPECT_TRUE(mask->paintingMode());
  EXPECT_EQ(filter->requestorId(), 2049);
  Render();
  Render();  // the mask's picture of the first frame is used from the second
  auto painted = holder->paintingTexture();
  ASSERT_NE(painted, nullptr);
  // The mask covers x from 40 to 60 and y from 20 to 30. The point (50, 25) lies inside and stays
  // opaque; (10, 10) lies outside and is cleared.
  EXPECT_EQ(painted->GetPixel32(50, 25).a, 255);
  EXPECT_EQ(painted->GetPixel32(10, 10).a, 0);
  mask->SetXY(0, 0);
  Render();
  // The 20 x 10 mask counts as 22 x 12, with one pixel of border on each side. With the mask at
  // the origin, x is 1 / 22, and y is (12 - 1 - 50) / 12 = -3.25, where 50 is the holder's height.
  EXPECT_EQ(filter->offset(), engine::Vector2(1.0f / 22, (12.0f - 1 - 50) / 12));
  EXPECT_EQ(holder->paintingTexture()->GetPixel32(10, 5).a, 255);
  filter->Dispose();
  EXPECT_FALSE(mask->paintingMode());
  EXPECT_FALSE(holder->paintingMode());
}

TEST_F(ImagingTest, PackedColoursSetTheElementsColour) {
  // The packed value holds red, green and blue, one byte each, and no alpha, so alpha comes out as
  // 1. Here the bytes are 255, 128 and 0.
  EXPECT_EQ(UIElementExtend::ToColor(0xFF8000), (Color{1, 128 / 255.0f, 0, 1}));
  auto* img = New<toolkit::UIImage>();
  auto* txt = New<toolkit::UIText>();
  auto* graph = New<UIGraph>();
  auto* loader = New<toolkit::UILoader>();
  // Each kind of element keeps its colour in a different place: images and loaders in color, text
  // in its style, graphs in fillColor. One call serves them all.
  UIElementExtend::SetColor(img, 0xFF8000);
  UIElementExtend::SetColor(txt, 0x00FF00);
  UIElementExtend::SetColor(graph, 0x0000FF);
  UIElementExtend::SetColor(loader, 0x123456);
  EXPECT_NEAR(img->color.g, 0.50196f, 1e-5f);
  EXPECT_EQ(txt->style.color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(graph->fillColor, (Color{0, 0, 1, 1}));
  EXPECT_EQ(loader->color, (Color{0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}));
}

TEST_F(ImagingTest, BlenderStacksLayersOverTheMainTextureAndCleansUp) {
  const char* scene =
      R"({"name":"Quad","components":[{"type":"MeshRenderer","mesh":"Meshes/Quad","material":"Materials/TrackSand"}]})";
  auto* obj = engine::Instantiate(engine::Template::FromText(scene, "quad"));
  ASSERT_NE(obj, nullptr);
  auto* renderer = obj->GetComponent<engine::Renderer>();
  auto main = std::make_shared<engine::Texture>(8, 8, Color32{0, 0, 0, 255});
  // Set before the blender is added, so this is the texture it must give back at the end.
  renderer->material()->SetMainTexture(main);
  auto* blender = obj->AddComponent<VelMultiTexBlender>();
  auto white = std::make_shared<VelRougeBlendLayer>();
  white->tex = VelRougeTex::texWhite();
  white->alpha = 0.5f;
  // The null entry checks that an empty slot in the list is passed over.
  blender->lstLayers = {white, nullptr};
  blender->BlendAllTex2Main();
  auto rt = blender->composite();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(renderer->material()->mainTexture(), rt);
  // White at half strength over black gives 255 * 0.5 = 127.5; the tolerance of 1 allows for
  // rounding either way.
  EXPECT_NEAR(rt->GetPixel32(3, 3).r, 128, 1);
  EXPECT_EQ(main->GetPixel32(3, 3).r, 0);  // the original is untouched
  blender->lstLayers.clear();
  // With no layers left, validating puts the original texture back on the material. That works
  // because blending wrote to a separate composite.
  blender->ValidateOverlayInfo();
  EXPECT_EQ(renderer->material()->mainTexture(), main);
}
