// Each blit kernel against a plain per-pixel reference on small pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "ImagingFixture.h"
#include "engine/Graphics.h"
#include "engine/ImageKernels.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"

using engine::Color;
using engine::Color32;
using engine::Material;
using engine::Texture;

namespace {

// Bilinear read at shader coordinates (v up), the way a reference shader
// would: repeating, or clamped to the edge texels.
Color Tex2D(const Texture& t, float u, float v, bool repeat) {
  if (repeat) {
    u -= std::floor(u);
    v -= std::floor(v);
  } else {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
  }
  // Texel centres lie at half coordinates, hence the 0.5: on a 7 wide picture u = 0.5 gives fx =
  // 3, exactly the middle texel. The rows are stored from the top while v runs up, so v is turned
  // over first.
  const float fx = u * t.width() - 0.5f, fy = (1 - v) * t.height() - 0.5f;
  // Floor, not a bare cast, because fx is negative near the left edge: at u = 0 it is -0.5, which
  // must give x0 = -1 and tx = 0.5. A cast would give 0 and a negative weight.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    // The remainder keeps the sign of its left side in C++, so -1 % 7 is -1; adding the width and
    // taking it again gives 6, the texel on the opposite edge.
    if (repeat)
      return t.GetPixel(((x % t.width()) + t.width()) % t.width(), ((y % t.height()) + t.height()) % t.height());
    return t.GetPixel(x, y);  // clamped to the edges
  };
  auto lerp = [](Color a, Color b, float k) {
    return Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
  };
  return lerp(lerp(at(x0, y0), at(x0 + 1, y0), tx), lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

using Reference = std::function<Color(const Texture& src, int x, int y, float u, float v)>;

// Blits into a target of the source's size, so a pixel and its source texel share coordinates,
// then returns the largest difference found in any channel, in steps of 1/255.
int WorstDifference(const Texture& src, const Material& mat, const Reference& ref) {
  engine::RenderTexture out(src.width(), src.height());
  engine::Graphics::Blit(&src, &out, mat);
  int worst = 0;
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const float u = (x + 0.5f) / src.width(), v = 1 - (y + 0.5f) / src.height();
      const Color32 want = engine::ToColor32(ref(src, x, y, u, v));
      const Color32 got = out.GetPixel32(x, y);
      worst = std::max({worst, std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b),
                        std::abs(want.a - got.a)});
    }
  return worst;
}

}  // namespace

TEST_F(ImagingTest, BlitKernelsMatchTheirPerPixelReferences) {
  auto src = Gradient(19, 13);
  auto overlay = Gradient(7, 5);
  // The gradient's own alpha only runs from 128 to 138 at this size, too flat to tell a right mask
  // read from a wrong one. Mixing in red spreads it from 64 to 154, still within a byte.
  for (auto& p : overlay->MutablePixels()) p.a = static_cast<uint8_t>(p.a / 2 + p.r / 3);
  struct Case {
    const char* name;
    std::function<void(Material&)> setup;
    Reference ref;
  };
  const Case cases[] = {
      {"VelTexMixer",
       [&](Material& m) {
         m.SetTexture("_OverlayTex", overlay);
         m.SetTextureScale("_OverlayTex", {2, 1.5f});
         m.SetTextureOffset("_OverlayTex", {0.1f, -0.2f});
         m.SetFloat("_ratio", 0.7f);
       },
       [&](const Texture& s, int x, int y, float u, float v) {
         // After scale and offset u runs from about 0.15 to 2.05 and v from -0.14 to 1.24, so the
         // repeat is needed on both axes.
         const Color b = s.GetPixel(x, y), o = Tex2D(*overlay, u * 2 + 0.1f, v * 1.5f - 0.2f, true);
         // The overlay's alpha times _ratio weighs the mix; the same weight pulls the picture's
         // alpha towards 1 rather than towards the overlay's alpha.
         const float t = o.a * 0.7f;
         return Color{b.r + (o.r - b.r) * t, b.g + (o.g - b.g) * t, b.b + (o.b - b.b) * t, b.a + (1 - b.a) * t};
       }},
      {"VelAlphaMasker",
       [&](Material& m) {
         m.SetTexture("_AlphaTex", overlay);
         m.SetTextureScale("_AlphaTex", {1.5f, 1.2f});
         m.SetTextureOffset("_AlphaTex", {-0.25f, 0});
         // With _Reverse at 1 the reference multiplies by the mask's alpha; the next case leaves
         // the property unset and multiplies by one minus that alpha.
         m.SetInt("_Reverse", 1);
       },
       [&](const Texture& s, int x, int y, float u, float v) {
         Color c = s.GetPixel(x, y);
         c.a *= Tex2D(*overlay, u * 1.5f - 0.25f, v * 1.2f, false).a;
         return c;
       }},
      {"VelAlphaMasker reversed", [&](Material& m) { m.SetTexture("_AlphaTex", overlay); },
       [&](const Texture& s, int x, int y, float u, float v) {
         Color c = s.GetPixel(x, y);
         c.a *= 1 - Tex2D(*overlay, u, v, false).a;
         return c;
       }},
      {"VelTintMasker",
       [&](Material& m) {
         m.SetTexture("_AlphaTex", overlay);
         m.SetColor("_TintColor", {0.6f, 0.9f, 0.3f, 0.7f});
       },
       [&](const Texture& s, int x, int y, float u, float v) {
         Color c = s.GetPixel(x, y);
         c.a *= 1 - Tex2D(*overlay, u, v, false).a;
         // The tint's alpha, 0.7, is its strength: full red becomes 1 + (0.6 - 1) * 0.7 = 0.72.
         // The picture's alpha follows the mask alone.
         auto tinted = [](float ch, float t) { return ch + (ch * t - ch) * 0.7f; };
         return Color{tinted(c.r, 0.6f), tinted(c.g, 0.9f), tinted(c.b, 0.3f), c.a};
       }},
      {"VelTexAdd",
       [&](Material& m) {
         m.SetTexture("_OtherTex", overlay);
         m.SetFloat("_Keep", 0.5f);
       },
       [&](const Texture& s, int x, int y, float, float) {
         const Color a = s.GetPixel(x, y);
         // The other picture is read stretched over the target, as the engine's plain blit does.
         const Color b = overlay->Sample((x + 0.5f) / s.width(), (y + 0.5f) / s.height());
         return Color{a.r + b.r * 0.5f, a.g + b.g * 0.5f, a.b + b.b * 0.5f, std::max(a.a, b.a * 0.5f)};
       }},
      {"VelMosaicor",
       [&](Material& m) {
         m.SetVector("_TexSize", {19, 13, 0, 0});
         m.SetFloat("_SquareWidth", 4);
       },
       [&](const Texture& s, int x, int, float, float v) {
         // Squares of 4 pixels from the left and from the bottom, each showing its centre.
         const int cx = std::min(18, (x / 4) * 4 + 2);
         const float dv = v * 13;
         // Squares count from the bottom, so the top one is cut off: row 0 has dv = 12.5, square
         // 3, whose centre at 14 lies above the 13 rows. The clamp below then reads row 0.
         const float cv = (std::floor(dv / 4) + 0.5f) * 4 / 13;
         const int cy = std::clamp(static_cast<int>(std::floor((1 - cv) * 13)), 0, 12);
         return s.GetPixel(cx, cy);
       }},
      {"VelDistorter",
       [&](Material& m) {
         m.SetTexture("_AlphaTex", overlay);
         m.SetTextureScale("_AlphaTex", {1.3f, 0.8f});
         m.SetTextureOffset("_AlphaTex", {0.05f, -0.1f});
         m.SetVector("_DistortOffset", {0.1f, 0.2f, 0, 0});
         m.SetFloat("_DistortStrength", 0.08f);  // up to 1.5 pixels across, 1 down
       },
       [&](const Texture& s, int, int, float u, float v) {
         const Color n = Tex2D(*overlay, u * 1.3f + 0.05f + 0.1f, v * 0.8f - 0.1f + 0.2f, true);
         // A noise value of 0.5 means no shift; 0 and 1 shift by 0.08 of the picture either way.
         // Reads past the border repeat the edge texels.
         return Tex2D(s, u + (n.r * 2 - 1) * 0.08f, v + (n.g * 2 - 1) * 0.08f, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shader = c.name;
    shader = shader.substr(0, shader.find(' '));
    Material mat(shader);
    c.setup(mat);
    EXPECT_LE(WorstDifference(*src, mat, c.ref), 1);
  }
}

namespace {

// Two boxes along x and then along y, in floats over premultiplied colour, edges clamped.
std::vector<Color> BlurReference(const Texture& src, int radius) {
  const int w = src.width(), h = src.height();
  std::vector<Color> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color c = src.GetPixel(x, y);
      // Weighting by alpha first makes a clear pixel add nothing: (1, 0, 1, 0) becomes all zero.
      px[static_cast<size_t>(y * w + x)] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    }
  // Each call reads px and writes a separate buffer, since averaging in place would feed finished
  // pixels into their neighbours' sums.
  auto box = [&](bool alongX) {
    std::vector<Color> out(px.size(), Color{0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Color& o = out[static_cast<size_t>(y * w + x)];
        for (int k = -radius; k <= radius; ++k) {
          // Clamping repeats the edge pixel, so the window has 2 * radius + 1 samples everywhere:
          // at x = 0 with radius 1, column 0 counts twice and column 1 once.
          const int sx = alongX ? std::clamp(x + k, 0, w - 1) : x, sy = alongX ? y : std::clamp(y + k, 0, h - 1);
          const Color& c = px[static_cast<size_t>(sy * w + sx)];
          o = {o.r + c.r, o.g + c.g, o.b + c.b, o.a + c.a};
        }
        const float n = 2.0f * radius + 1;
        o = {o.r / n, o.g / n, o.b / n, o.a / n};
      }
    px = out;
  };
  // Two equal boxes in a row make a triangular weight: radius 1 gives 1, 2, 3, 2, 1 over 9 and
  // reaches 2 pixels.
  for (bool alongX : {true, true, false, false}) box(alongX);
  // Undoes the weighting by alpha. Where alpha is 0 there is nothing to divide by and the pixel
  // stays zero.
  for (Color& c : px)
    if (c.a > 0) c = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
  return px;
}

}  // namespace

TEST_F(ImagingTest, BlurMatchesTwoBoxesPerAxisAndIgnoresClearColour) {
  // A clear stripe with a loud colour: it must not bleed its colour into the picture.
  auto src = Gradient(19, 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 6; x < 9; ++x) src->SetPixel32(x, y, {255, 0, 255, 0});
  // Radius 1, one whose column rings wrap, and one past the picture's size (clamped to 19).
  for (float size : {0.01f, 0.03f, 0.3f}) {
    SCOPED_TRACE(size);
    // The sizes give radii 1, 3 and 30, the last cut to 19. Rounding matters because 0.03f lies
    // slightly below 0.03 and a plain cast could yield 2.
    const int radius = std::min(19, static_cast<int>(std::lround(size * 100)));
    Material mat("VelBlur");
    mat.SetFloat("_BlurSize", size);
    engine::RenderTexture out(19, 13);
    engine::Graphics::Blit(src.get(), &out, mat);
    const std::vector<Color> want = BlurReference(*src, radius);
    int worst = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 19; ++x) {
        const Color32 a = engine::ToColor32(want[static_cast<size_t>(y * 19 + x)]), b = out.GetPixel32(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      }
    EXPECT_LE(worst, 1);
  }
}

TEST_F(ImagingTest, KernelsKeepTheirTargetAndSurviveBadParameters) {
  auto src = Gradient(9, 7);
  const char* shaders[] = {"VelLUtFilter",  "VelTexMixer",      "VelTexAdd",   "VelAlphaMasker",
                           "VelTintMasker", "VelFabricPrinter", "VelMosaicor", "VelDisturber",
                           "VelDistorter",  "VelBlur",          "VelWatermark"};
  for (const char* name : shaders) {
    SCOPED_TRACE(name);
    // A material without a kernel is copied plainly, so a missing name could pass the rest
    // unnoticed; the assert ends the test there.
    ASSERT_TRUE(engine::Graphics::HasBlitKernel(name));
    Material mat(name);
    for (const char* f : {"_Intensity", "_ratio", "_Keep", "_TintRatio", "_SquareWidth", "_DistortStrength",
                          "_DistortTimeFactor", "_BlurSize", "_RatioU", "_RatioV", "_TrailFade"})
      mat.SetFloat(f, NAN);
    mat.SetVector("_TexSize", {NAN, 0, 0, 0});
    mat.SetVector("_DistortOffset", {NAN, NAN, 0, 0});
    for (const char* t : {"_LUtTex", "_OverlayTex", "_OtherTex", "_AlphaTex", "_TintTex", "_MarkTex"}) {
      mat.SetTexture(t, src);
      mat.SetTextureScale(t, {NAN, INFINITY});
    }
    // A smaller target reads the source stretched; every byte stays inside it.
    engine::RenderTexture out(4, 3);
    engine::Graphics::Blit(src.get(), &out, mat);
    EXPECT_EQ(out.pixels().size(), 12u);
    // Neither the empty target nor the null source has an expectation of its own; the calls just
    // have to return.
    engine::RenderTexture empty(0, 0);
    engine::Graphics::Blit(src.get(), &empty, mat);
    engine::Graphics::Blit(nullptr, &out, mat);
  }
}

TEST_F(ImagingTest, BlurAndDistortionMovePixelsButKeepFlatAreasFlat) {
  auto flat = std::make_shared<Texture>(16, 16, Color32{90, 120, 200, 255});
  for (const char* path :
       {"Materials/Blurrer", "Materials/Distorter", "Materials/Disturber", "Materials/FabricPrinter"}) {
    SCOPED_TRACE(path);
    auto mat = engine::Resources::Load<Material>(path);
    ASSERT_NE(mat, nullptr);
    engine::RenderTexture out(16, 16);
    engine::Graphics::Blit(flat.get(), &out, *mat);
    // No tolerance here: samples moved or averaged within one flat opaque colour must give back
    // exactly that colour.
    if (std::string(path) != "Materials/FabricPrinter")
      EXPECT_EQ(out.pixels(), flat->pixels());
    else
      EXPECT_NE(out.pixels(), flat->pixels());  // the weave shows
  }
  // A single bright pixel spreads under the blur, keeping its total roughly.
  auto dot = std::make_shared<Texture>(21, 21, Color32{0, 0, 0, 255});
  dot->SetPixel32(10, 10, {255, 255, 255, 255});
  Material blur("VelBlur");
  blur.SetFloat("_BlurSize", 0.02f);
  engine::RenderTexture out(21, 21);
  engine::Graphics::Blit(dot.get(), &out, blur);
  // With the radius taken as size * 100, as in the blur test above, it is 2 here: the centre keeps
  // 5/25 per axis, about 10 of 255. Pixel (12, 10) gets 3/25 * 5/25, about 6, and the corner lies
  // beyond the reach of 4.
  EXPECT_LT(out.GetPixel32(10, 10).r, 60);
  EXPECT_GT(out.GetPixel32(12, 10).r, 0);
  EXPECT_EQ(out.GetPixel32(0, 0).r, 0);
}

TEST_F(ImagingTest, ALookupCubeMadeWhereAnotherWasIsReadAfresh) {
  // The second cube has the first one's address and version: only its own
  // identity tells the grading that its planes are not the first one's.
  std::optional<Texture> lut;
  const Texture src(4, 4, Color32{200, 100, 50, 255});
  Texture dst(4, 4);
  lut.emplace(engine::ImageKernels::kLutWidth, engine::ImageKernels::kLutHeight, Color32{255, 0, 0, 255});
  engine::ImageKernels::LutGrade(&src, dst, *lut, 1.0f);
  EXPECT_EQ(dst.pixels()[0].r, 255);
  EXPECT_EQ(dst.pixels()[0].b, 0);
  const Texture* first = &*lut;
  const uint64_t firstVersion = lut->version();
  lut.reset();
  lut.emplace(engine::ImageKernels::kLutWidth, engine::ImageKernels::kLutHeight, Color32{0, 0, 255, 255});
  ASSERT_EQ(&*lut, first);
  ASSERT_EQ(lut->version(), firstVersion);
  engine::ImageKernels::LutGrade(&src, dst, *lut, 1.0f);
  EXPECT_EQ(dst.pixels()[0].r, 0);
  EXPECT_EQ(dst.pixels()[0].b, 255);
}
