#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ImagingFixture.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "game/app/GlobalDef.h"
#include "game/imaging/PhotoUtil.h"

using engine::Color;
using engine::Color32;
using engine::Texture;
using imaging::PhotoUtil;
using imaging::RectInt;

namespace {

// The pixel at (x, y) counted from the lower-left corner.
Color32 At(const Texture& t, int x, int y) { return t.GetPixel32(x, t.height() - 1 - y); }
void Put(Texture& t, int x, int y, Color32 c) { t.SetPixel32(x, t.height() - 1 - y, c); }

// Every pixel names its own lower-left coordinates.
std::shared_ptr<Texture> Coordinates(int w, int h) {
  // The position is kept in a byte, so sides must not exceed 256; the largest used is 101.
  auto tex = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(*tex, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
  return tex;
}

}  // namespace

TEST_F(ImagingTest, SubPicturesRoundTheStartDownAndTheSizeUp) {
  struct Case {
    int w, h;
    engine::Rect rect;
    RectInt expect;
  };
  // For 101 pixels a start of 0.1 gives 10.1 and so 10, while a size of 0.5 gives 50.5 and so 51.
  // In the last case even 0.01 of 10 pixels yields a block one pixel high.
  const Case cases[] = {
      {101, 101, {0.1f, 0.1f, 0.5f, 0.5f}, {10, 10, 51, 51}},
      {100, 50, {0, 0, 1, 1}, {0, 0, 100, 50}},
      {100, 50, {0.25f, 0.5f, 0.25f, 0.5f}, {25, 25, 25, 25}},
      {10, 10, {0.05f, 0.95f, 0.1f, 0.01f}, {0, 9, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " rect " << c.rect.x << "," << c.rect.y);
    auto src = Coordinates(c.w, c.h);
    auto sub = PhotoUtil::GenSubTex(src.get(), c.rect);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->width(), c.expect.width);
    ASSERT_EQ(sub->height(), c.expect.height);
    EXPECT_EQ(At(*sub, 0, 0), (Color32{static_cast<uint8_t>(c.expect.x), static_cast<uint8_t>(c.expect.y), 7, 255}));
    const int lx = c.expect.width - 1, ly = c.expect.height - 1;
    EXPECT_EQ(At(*sub, lx, ly),
              (Color32{static_cast<uint8_t>(c.expect.x + lx), static_cast<uint8_t>(c.expect.y + ly), 7, 255}));
  }
}

TEST_F(ImagingTest, EveryCutInsideThePictureIsMadeAndCoversItsWholeRegion) {
  // Cuts of k/n steps that end at or before the far edge, on pictures whose
  // sizes make the float products land just above whole numbers.
  const int sizes[][2] = {{100, 50}, {101, 255}, {200, 128}, {255, 7}, {64, 10}};
  const int steps[] = {10, 20, 50};
  int made = 0, refused = 0;
  for (const auto& size : sizes) {
    const int W = size[0], H = size[1];
    auto src = Coordinates(W, H);
    for (int n : steps)
      for (int i = 0; i < n; ++i)
        for (int j = 1; i + j <= n; ++j) {
          const float start = static_cast<float>(i) / static_cast<float>(n);
          const float length = static_cast<float>(j) / static_cast<float>(n);
          auto sub = PhotoUtil::GenSubTex(src.get(), {start, start, length, length});
          if (!sub) {
            ++refused;
            continue;
          }
          ++made;
          SCOPED_TRACE(testing::Message() << W << "x" << H << " " << i << "/" << n << " + " << j << "/" << n);
          // In whole numbers: the start rounded down, the size rounded up (float
          // products may add a pixel), and nothing past the far edge.
          const int x = i * W / n, y = i * H / n;
          const int cw = (j * W + n - 1) / n, ch = (j * H + n - 1) / n;
          const int w = sub->width(), h = sub->height();
          ASSERT_GE(w, std::min(cw, W - x));
          ASSERT_LE(w, std::min(cw + 1, W - x));
          ASSERT_GE(h, std::min(ch, H - y));
          ASSERT_LE(h, std::min(ch + 1, H - y));
          ASSERT_EQ(At(*sub, 0, 0), (Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255}));
          ASSERT_EQ(At(*sub, w - 1, h - 1),
                    (Color32{static_cast<uint8_t>(x + w - 1), static_cast<uint8_t>(y + h - 1), 7, 255}));
        }
  }
  EXPECT_EQ(refused, 0) << "of " << made + refused << " cuts";
}

TEST_F(ImagingTest, BlocksOutsideThePictureAreRefusedAndNothingIsWritten) {
  auto tex = Coordinates(8, 8);
  const std::vector<Color32> before = tex->pixels();
  // In turn: a start left of the picture, an end at 9 of 8, no width, too wide, and a negative
  // width.
  const RectInt bad[] = {{-1, 0, 2, 2}, {7, 7, 2, 2}, {0, 0, 0, 3}, {0, 0, 9, 1}, {3, 3, -2, 2}};
  for (const RectInt& r : bad) {
    // Cleared per block, or the warning of an earlier one would satisfy the check.
    _log->Clear();
    PhotoUtil::AddColor(tex.get(), r, {1, 1, 1, 1});
    EXPECT_TRUE(_log->Contains("@PhotoUtil GetPixels: block", engine::LogLevel::Warning));
    EXPECT_EQ(PhotoUtil::CloneTex(tex.get(), r), nullptr);
  }
  EXPECT_EQ(tex->pixels(), before);
  PhotoUtil::AddColor(tex.get(), {0, 0, 2, 2}, {NAN, 0, 0, 0});
  EXPECT_EQ(tex->pixels(), before);
  EXPECT_EQ(PhotoUtil::GenSubTex(tex.get(), {NAN, 0, 0.5f, 0.5f})->width(), 4);  // a non-number start reads as 0
  // 0.9 of 8 starts at 7 and the size is 4, so the block would end at 11 and is refused.
  EXPECT_EQ(PhotoUtil::GenSubTex(tex.get(), {0.9f, 0.9f, 0.5f, 0.5f}), nullptr);
}

TEST_F(ImagingTest, BadArgumentsAreRefusedWithTheirLineAndChangeNothing) {
  auto tex = Coordinates(4, 4);
  const std::vector<Color32> before = tex->pixels();
  const engine::Material mat("Hidden/Blit");
  struct Case {
    const char* line;
    std::function<bool()> refused;  // the answer that says nothing was made
  };
  const Case cases[] = {
      {"@PhotoUtil CloneTex: no texture", [] { return PhotoUtil::CloneTex(nullptr) == nullptr; }},
      {"@PhotoUtil CloneTex: no texture",
       [] {
         return PhotoUtil::CloneTex(nullptr, {0, 0, 1, 1}) == nullptr;
       }},
      {"@PhotoUtil GenSubTex: no texture",
       [] {
         return PhotoUtil::GenSubTex(nullptr, {0, 0, 1, 1}) == nullptr;
       }},
      {"@PhotoUtil AddColor: the colour is not a number",
       [&] {
         return PhotoUtil::AddColor(tex.get(), {0, 0, 2, 2}, {0, INFINITY, 0, 0}), true;
       }},
      {"@PhotoUtil DrawBorder: a frame of 3 does not fit a 4x4 picture",
       [&] { return PhotoUtil::DrawBorder(tex.get(), 3), true; }},
      {"@PhotoUtil MixPhoto2Rodido: no pieces", [&] { return PhotoUtil::MixPhoto2Rodido({}, tex.get()) == nullptr; }},
      {"@PhotoUtil Blit2Tex: empty size 0x4 or rectangle 1x1",
       [&] {
         return PhotoUtil::Blit2Tex(tex.get(), mat, {0, 4}, {0, 0, 1, 1}) == nullptr;
       }},
  };
  for (const Case& c : cases) {
    _log->Clear();
    EXPECT_TRUE(c.refused()) << c.line;
    ASSERT_EQ(_log->lines().size(), 1u) << c.line;
    EXPECT_EQ(_log->lines()[0].text, c.line);
    EXPECT_EQ(_log->lines()[0].level, engine::LogLevel::Warning) << c.line;
    EXPECT_EQ(tex->pixels(), before) << c.line;
  }
}

TEST_F(ImagingTest, BorderBrightensEveryFramePixelOnceAndRaisesAlpha) {
  auto tex = std::make_shared<Texture>(10, 10, Color32{51, 102, 153, 0});
  PhotoUtil::DrawBorder(tex.get(), 2);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // The frame adds 51 to each colour channel. Corner pixels belong to two sides, so adding per
      // side would give them 51 twice, 153 instead of 102 in red.
      const bool frame = y < 2 || y > 7 || x < 2 || x > 7;
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(At(*tex, x, y), frame ? (Color32{102, 153, 204, 255}) : (Color32{51, 102, 153, 0}));
    }
  // One hundredth of the side, rounded down, but at least 1: 1024 gives 10 and 50 gives 1.
  const int sizes[][2] = {{2000, 20}, {1024, 10}, {50, 1}, {0, 1}, {4000, 40}};
  for (auto& s : sizes) EXPECT_EQ(PhotoUtil::CalBorderSize(s[0]), s[1]) << s[0];
  // A frame wider than half the picture is refused.
  auto small = std::make_shared<Texture>(3, 3, Color32{0, 0, 0, 0});
  PhotoUtil::DrawBorder(small.get(), 2);
  EXPECT_EQ(small->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
}

TEST_F(ImagingTest, PieceMaskIsShadedWithThePhoto) {
  app::GlobalDef::illuW() = 4;
  app::GlobalDef::illuH() = 4;
  auto photo = std::make_shared<Texture>(4, 4, engine::ToColor32({0.3f, 0.3f, 0.3f, 0.7f}));
  auto pieces = std::make_shared<Texture>(4, 4, Color32{0, 0, 0, 0});
  Put(*pieces, 1, 1, engine::ToColor32({0.5f, 0.6f, 0.4f, 1}));
  Put(*pieces, 2, 1, {10, 20, 30, 0});
  // An offset past the picture's right edge is pulled back so the block fits.
  PhotoUtil::MixPixes({1, 1, 2, 2}, {3, 0}, photo.get(), pieces.get());
  const Color got = engine::ToColor(At(*pieces, 1, 1));
  EXPECT_NEAR(got.r, 0.5f, 0.006f);
  EXPECT_NEAR(got.g, 0.5f, 0.006f);
  EXPECT_NEAR(got.b, 0.5f, 0.006f);
  EXPECT_EQ(got.a, 1.0f);
  EXPECT_EQ(At(*pieces, 2, 1), (Color32{10, 20, 30, 0}));
  EXPECT_EQ(PhotoUtil::FixOffset({3, 3}, {0, 0, 2, 2}), (imaging::Vector2Int{2, 2}));
  EXPECT_EQ(PhotoUtil::FixOffset({-5, 1}, {0, 0, 2, 2}), (imaging::Vector2Int{-5, 1}));
  // A negative offset is not corrected, so the read is refused and the mask stays.
  const auto before = pieces->pixels();
  PhotoUtil::MixPixes({0, 0, 2, 2}, {-1, 0}, photo.get(), pieces.get());
  EXPECT_EQ(pieces->pixels(), before);
  app::GlobalDef::illuW() = 0;
  app::GlobalDef::illuH() = 0;
}

TEST_F(ImagingTest, WatermarkStampsByTheMarksAlphaInTheLowerLeftCorner) {
  auto atlas = std::make_shared<Texture>(8, 8, Color32{0, 0, 0, 0});
  // The mark sits at (4, 4) in the atlas, 2 x 1: one clear pixel, one opaque red.
  Put(*atlas, 4, 4, {0, 255, 0, 0});
  Put(*atlas, 5, 4, {255, 0, 0, 255});
  // The rectangle is in fractions of the 8 x 8 atlas: 0.5 is pixel 4, 0.25 is 2 wide and 0.125 is
  // 1 high.
  imaging::AtlasTexture mark{atlas, 2, 1, {0.5f, 0.5f, 0.25f, 0.125f}};
  auto back = std::make_shared<Texture>(4, 4, Color32{0, 0, 255, 255});
  auto out = PhotoUtil::GenWatermarkPicture(back, mark);
  EXPECT_EQ(out, back);
  // The mark's clear pixel is green, so any trace of it would show here.
  EXPECT_EQ(At(*back, 0, 0), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(At(*back, 1, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(*back, 2, 0), (Color32{0, 0, 255, 255}));
  // A background smaller than the mark is answered unchanged.
  auto tiny = std::make_shared<Texture>(1, 1, Color32{1, 2, 3, 4});
  EXPECT_EQ(PhotoUtil::GenWatermarkPicture(tiny, mark)->GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
}

TEST_F(ImagingTest, RenderedCopiesAndClones) {
  auto src = Coordinates(6, 4);
  auto clone = PhotoUtil::CloneTex(src.get());
  EXPECT_EQ(clone->pixels(), src->pixels());
  EXPECT_NE(clone, src);
  // Through a material without a kernel of its own the blit is a plain copy.
  engine::Material plain("Unlit");
  auto part = PhotoUtil::Blit2Tex(src.get(), plain, {6, 4}, {2, 1, 3, 2});
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(At(*part, 0, 0), At(*src, 2, 1));
  EXPECT_EQ(At(*part, 2, 1), At(*src, 4, 2));
  // A rectangle reaching past the target reads transparent there, with a warning.
  auto over = PhotoUtil::Blit2Tex(src.get(), plain, {6, 4}, {5, 0, 2, 1});
  // Column 6 is outside the 6 wide target. Unlike the block reads on a texture, this is not
  // refused as a whole.
  EXPECT_EQ(At(*over, 0, 0), At(*src, 5, 0));
  EXPECT_EQ(At(*over, 1, 0), (Color32{0, 0, 0, 0}));
  EXPECT_TRUE(_log->Contains("reaches outside", engine::LogLevel::Warning));
  EXPECT_EQ(PhotoUtil::Blit2Tex(src.get(), plain, {0, 4}, {0, 0, 1, 1}), nullptr);
  // The watermark material stamps its mark over a copy of the picture.
  auto photo = std::make_shared<Texture>(353, 82, Color32{0, 0, 0, 255});
  auto marked = PhotoUtil::GenWatermarkPicture(photo, engine::Rect{0, 0, 353, 82});
  ASSERT_NE(marked, photo);
  // The photo is black, so a red value above 0 can only come from the mark.
  int lit = 0;
  for (auto& p : marked->pixels()) lit += p.r > 0;
  EXPECT_GT(lit, 100);
  EXPECT_EQ(photo->GetPixel32(100, 40), (Color32{0, 0, 0, 255}));
}

TEST_F(ImagingTest, PuzzlePiecesAreClonedFromTheFirstSprite) {
  auto first = Coordinates(3, 3);
  auto out = PhotoUtil::MixPhoto2Rodido({{"mask0", first}, {"mask12", Coordinates(2, 2)}}, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->pixels(), first->pixels());
  EXPECT_FALSE(_log->Contains("carries no index"));
  // The log is not cleared in between, so this call has to follow the check that no warning was
  // written.
  PhotoUtil::MixPhoto2Rodido({{"mask0", first}, {"maskX", first}}, nullptr);
  EXPECT_TRUE(_log->Contains("piece name 'maskX' carries no index", engine::LogLevel::Warning));
  EXPECT_EQ(PhotoUtil::MixPhoto2Rodido({}, nullptr), nullptr);
}
