#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "engine/Bundle.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "game/imaging/LUtFilter.h"

using engine::Color;
using engine::Color32;
using engine::Texture;
using imaging::LUT_TYPE;
using imaging::LUtFilter;

namespace {

// A lookup texture whose texels name their own column and row, so a lookup
// shows where it sampled: red = column / 255, green = row / 127.
std::unique_ptr<Texture> PositionLut() {
  auto t = std::make_unique<Texture>(256, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) t->SetPixel32(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), 0, 255});
  return t;
}

}  // namespace

TEST_F(ImagingTest, LookNamesAreCutBeforeTheirFirstSpace) {
  const std::pair<LUT_TYPE, const char*> cases[] = {{LUT_TYPE::NONE, "Normal"},     {LUT_TYPE::CONTRAIL, "Contrail"},
                                                    {LUT_TYPE::CUBICLE, "Cubicle"}, {LUT_TYPE::PALADIN, "Paladin"},
                                                    {LUT_TYPE::TEIGEN, "Teigen"},   {LUT_TYPE::VIREO, "Vireo"},
                                                    {LUT_TYPE::ZEKE, "Zeke"},       {LUT_TYPE::MAX, ""}};
  // MAX is past the last look and answers an empty name. Texture names can be longer: the log
  // check further down has 'Paladin 1875', cut here to 'Paladin'.
  for (auto& [type, name] : cases) EXPECT_EQ(LUtFilter::FetchFilterName(type), name);
}

TEST_F(ImagingTest, ColourLookupReadsTheTilesOfTheBlueLevel) {
  const auto lutPtr = PositionLut();
  const Texture& lut = *lutPtr;
  struct Case {
    Color col;
    float intensity;
    Color expect;
  };
  // The texture holds 32 tiles of 32 x 32 texels, 8 to a row. Blue * 31 picks the tile: its
  // remainder by 8 is the column and its quotient the row. At 8.5 the reds of tiles 8 and 9, 0 and
  // 32, average to 16, while green stays at 32 * 2 = 64. The last case shows that alpha is mixed
  // too: 0 and the lookup's 1 give 0.5.
  const Case cases[] = {
      // Black: tile 0, first texel centre of the top-left tile.
      {{0, 0, 0, 1}, 1, {0, 0, 0, 1}},
      // Full blue: tile 31, column 7 and row 3 (texel 224, 96).
      {{0, 0, 1, 1}, 1, {224 / 255.0f, 192 / 255.0f, 0, 1}},
      // Full red and green inside tile 0: texel (31, 31).
      {{1, 1, 0, 1}, 1, {31 / 255.0f, 62 / 255.0f, 0, 1}},
      // Blue between levels 8 and 9: halfway from tile 8 (row 1) to tile 9 (column 1, row 1).
      {{0, 0, 8.5f / 31, 1}, 1, {16 / 255.0f, 64 / 255.0f, 0, 1}},
      // Intensity 0 answers the colour itself; a half mixes halfway.
      {{0.2f, 0.4f, 0.6f, 0.5f}, 0, {0.2f, 0.4f, 0.6f, 0.5f}},
      {{0, 0, 1, 0}, 0.5f, {112 / 255.0f, 96 / 255.0f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col.r << "," << c.col.g << "," << c.col.b << " x" << c.intensity);
    const Color got = LUtFilter::LUtColorMix(c.col, lut, c.intensity);
    EXPECT_NEAR(got.r, c.expect.r, 1e-4f);
    EXPECT_NEAR(got.g, c.expect.g, 1e-4f);
    EXPECT_NEAR(got.b, c.expect.b, 1e-4f);
    EXPECT_NEAR(got.a, c.expect.a, 1e-4f);
  }
}

TEST_F(ImagingTest, GradingKernelMatchesTheColourLookupOfEveryLook) {
  bool ready = false;
  LUtFilter::AsyncInitResource([&](bool ok) { ready = ok; });
  ASSERT_TRUE(ready);
  auto photo = Gradient(23, 17);
  // Starts at 1 because NONE carries no lookup texture and would fail the assert below.
  for (int t = 1; t < static_cast<int>(LUT_TYPE::MAX); ++t) {
    SCOPED_TRACE(LUtFilter::LUtNames[static_cast<size_t>(t)]);
    auto mat = LUtFilter::PopMat(static_cast<LUT_TYPE>(t));
    auto lut = mat->GetTexture("_LUtTex");
    ASSERT_NE(lut, nullptr);
    ASSERT_EQ(lut->width(), 256);
    for (float intensity : {1.0f, 0.35f}) {
      mat->SetFloat("_Intensity", intensity);
      engine::RenderTexture out(23, 17);
      engine::Graphics::Blit(photo.get(), &out, *mat);
      int worst = 0;
      for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
          const Color32 want = engine::ToColor32(LUtFilter::LUtColorMix(photo->GetPixel(x, y), *lut, intensity));
          const Color32 got = out.GetPixel32(x, y);
          worst = std::max({worst, std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b),
                            std::abs(want.a - got.a)});
        }
      EXPECT_LE(worst, 1) << "intensity " << intensity;
    }
    LUtFilter::PushMat(mat);
  }
}

TEST_F(ImagingTest, LooksAreDistinctAndNormalLeavesThePicture) {
  // The comma expression loads the bundle only when no earlier call did, then asks again.
  ASSERT_TRUE(LUtFilter::IsResourceReady() || (LUtFilter::AsyncInitResource(nullptr), LUtFilter::IsResourceReady()));
  const Color probe{0.8f, 0.45f, 0.3f, 1};
  std::vector<Color> graded;
  for (int t = 1; t < 7; ++t)
    graded.push_back(LUtFilter::LUtColorMix(probe, *LUtFilter::FetchLUtTexture(LUT_TYPE(t)), 1));
  // With j starting after i, the six looks give 15 pairs; the channel differences of a pair must
  // add up to about 8 byte steps.
  for (size_t i = 0; i < graded.size(); ++i)
    for (size_t j = i + 1; j < graded.size(); ++j)
      EXPECT_GT(std::fabs(graded[i].r - graded[j].r) + std::fabs(graded[i].g - graded[j].g) +
                    std::fabs(graded[i].b - graded[j].b),
                0.03f)
          << i << " vs " << j;
  // The mono look has no colour left.
  const Color mono = graded[static_cast<size_t>(LUT_TYPE::TEIGEN) - 1];
  EXPECT_NEAR(mono.r, mono.g, 0.01f);
  EXPECT_NEAR(mono.g, mono.b, 0.01f);
  auto normal = LUtFilter::PopMat(LUT_TYPE::NONE);
  EXPECT_EQ(normal->GetTexture("_LUtTex"), nullptr);
  EXPECT_EQ(normal->GetFloat("_Intensity"), 0);
  auto photo = Gradient(5, 5);
  engine::RenderTexture out(5, 5);
  engine::Graphics::Blit(photo.get(), &out, *normal);
  EXPECT_EQ(out.pixels(), photo->pixels());
}

TEST_F(ImagingTest, MaterialPoolTakesEachMaterialOnceAndReusesIt) {
  LUtFilter::AsyncInitResource(nullptr);
  auto a = LUtFilter::PopMat(LUT_TYPE::VIREO);
  auto b = LUtFilter::PopMat(LUT_TYPE::ZEKE);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->shader(), "VelLUtFilter");
  EXPECT_EQ(a->GetFloat("_Intensity"), 1);
  LUtFilter::PushMat(a);
  // A second push of the same material and a null push must both leave the count alone; a material
  // pooled twice could be handed to two users at once.
  LUtFilter::PushMat(a);
  LUtFilter::PushMat(nullptr);
  EXPECT_EQ(LUtFilter::pooledCount(), 1);
  // The pooled material comes back, set up for the new look.
  auto c = LUtFilter::PopMat(LUT_TYPE::NONE);
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->GetFloat("_Intensity"), 0);
  EXPECT_EQ(LUtFilter::pooledCount(), 0);
}

TEST_F(ImagingTest, MissingBundleAnswersFalseAndMaterialsStayUnconfigured) {
  std::string asked;
  LUtFilter::calleeLoadLocalBundle() = [&](const std::string& path, app::DelegateDef::calleeAB2Void done) {
    asked = path;
    done(nullptr);
  };
  int answers = 0;
  bool ok = true;
  LUtFilter::AsyncInitResource([&](bool r) {
    ++answers;
    ok = r;
  });
  EXPECT_EQ(asked, "Bundle/lut");
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(ok);
  auto mat = LUtFilter::PopMat(LUT_TYPE::PALADIN);
  ASSERT_NE(mat, nullptr);
  EXPECT_FALSE(mat->HasProperty("_LUtTex"));
  EXPECT_EQ(mat->GetFloat("_Intensity"), 0);  // as the template has it
  // A bundle without the look's texture gives a material without a lookup (plain copy).
  LUtFilter::calleeLoadLocalBundle() = [](const std::string&, app::DelegateDef::calleeAB2Void done) {
    done(engine::Bundle::LoadFromMemory(engine::Bundle::Pack({{"Other", "x"}})));
  };
  LUtFilter::AsyncInitResource([&](bool r) { ok = r; });
  EXPECT_TRUE(ok);
  LUtFilter::AsymbleMat(*mat, LUT_TYPE::PALADIN);
  EXPECT_EQ(mat->GetTexture("_LUtTex"), nullptr);
  EXPECT_TRUE(_log->Contains("@LUtFilter the bundle has no lookup texture 'Paladin 1875'"));
}
