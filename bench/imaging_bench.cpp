// Image tools on one core: grading a photo through a colour look, and one UI
// filter pass (blit through the filter's material and the copy back) on a
// painted texture of the design resolution.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "game/imaging/ImagingTypes.h"
#include "game/imaging/LUtFilter.h"

using namespace engine;

namespace {

// All runs share one fixed data folder, which stays on disk afterwards. Callers declare the engine
// before their materials and textures, so it is destroyed after them.
std::unique_ptr<Engine> MakeEngine() {
  EngineOptions o;
  o.dataDir = (std::filesystem::temp_directory_path() / "vavu-bench").string();
  o.logToStderr = false;
  auto e = std::make_unique<Engine>(o);
  imaging::RegisterImagingTypes();
  return e;
}

// A photo-like picture, opaque: smooth colour fields with grain.
std::shared_ptr<Texture> Photo(int w, int h) {
  auto tex = std::make_shared<Texture>(w, h);
  auto& px = tex->MutablePixels();
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top three bits give 0 to 7, so grain is -4 to 3; the low bits of such a generator
      // repeat quickly. The fixed seed makes the same picture for every run.
      const int grain = static_cast<int>(seed >> 29) - 4;
      // Without the clamp a negative sum at the dark edge, such as 0 - 4, would wrap to 252 in the
      // cast.
      auto ch = [&](int v) { return static_cast<uint8_t>(std::clamp(v + grain, 0, 255)); };
      // Halfway across a width of 720, at x = 360, red is 127 before grain and 123 to 130 after
      // it. All three channels of a pixel get the same grain.
      px[static_cast<size_t>(y) * w + x] = {ch(x * 255 / w), ch(y * 255 / h), ch(((x + 2 * y) * 255 / (w + 2 * h))),
                                            255};
    }
  return tex;
}

// The worst case for the grading tables: blue jumps between neighbours.
std::shared_ptr<Texture> Noise(int w, int h) {
  auto tex = std::make_shared<Texture>(w, h);
  auto& px = tex->MutablePixels();
  // Blue is the low byte of x ^ y: at y = 128 it falls from 255 at x = 127 to 0 at x = 128, while
  // red and green change smoothly.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] = {static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>(y * 255 / h),
                                            static_cast<uint8_t>((x ^ y) & 255), 255};
  return tex;
}

void LutGrade(benchmark::State& state, bool noise) {
  auto engine = MakeEngine();
  imaging::LUtFilter::AsyncInitResource(nullptr);
  auto mat = imaging::LUtFilter::PopMat(imaging::LUT_TYPE::PALADIN);
  // Without the lookup texture the timing would not be that of a grade, so the run is reported as
  // skipped and the loop is never entered.
  if (!mat->GetTexture("_LUtTex")) {
    state.SkipWithError("no lookup bundle");
    return;
  }
  auto photo = noise ? Noise(1024, 1024) : Photo(1024, 1024);
  RenderTexture out(1024, 1024);
  Graphics::Blit(photo.get(), &out, *mat);  // the look's cube is resolved once
  for (auto _ : state) {
    Graphics::Blit(photo.get(), &out, *mat);
    benchmark::DoNotOptimize(out.pixels().data());
  }
  state.SetLabel(noise ? "1024 x 1024 of noise through a look" : "1024 x 1024 photo through a look (target <= 4 ms)");
}
void BM_LutGrade1024(benchmark::State& state) { LutGrade(state, false); }
void BM_LutGrade1024Noise(benchmark::State& state) { LutGrade(state, true); }
BENCHMARK(BM_LutGrade1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LutGrade1024Noise)->Unit(benchmark::kMillisecond);

// One pass of a filter: the painted texture through the material into a
// pooled temporary, and back.
void FilterPass(benchmark::State& state, const char* matPath, const char* maskSlot) {
  auto engine = MakeEngine();
  auto mat = Resources::Load<Material>(matPath);
  if (!mat) {
    state.SkipWithError("no filter material");
    return;
  }
  // The mask is set on a copy, so the material that Resources handed out is not changed for later
  // runs.
  auto copy = Material::Copy(*mat);
  if (maskSlot) {
    copy->SetTexture(maskSlot, Photo(256, 256));
    copy->SetTextureScale(maskSlot, {1.5f, 1.2f});
  }
  auto painted = Photo(720, 1280);
  for (auto _ : state) {
    auto tmp = RenderTexture::GetTemporary(720, 1280);
    // Each pass starts from the result of the one before, so after the first iteration the input
    // is no longer the plain photo.
    Graphics::Blit(painted.get(), tmp.get(), *copy);
    // No material here: this is the copy back. It must come before the release, since the pool may
    // then hand tmp out again.
    Graphics::Blit(tmp.get(), painted.get());
    RenderTexture::ReleaseTemporary(tmp);
    benchmark::DoNotOptimize(painted->pixels().data());
  }
  state.SetLabel("720 x 1280 painted texture, one pass (target <= 8 ms)");
}

// The two mask filters name a texture slot; with nullptr, as the other three pass, FilterPass uses
// the copied material just as it was loaded.
void BM_UIFilterAlphaMask720x1280(benchmark::State& state) { FilterPass(state, "Materials/AlphaMasker", "_AlphaTex"); }
void BM_UIFilterTintMask720x1280(benchmark::State& state) { FilterPass(state, "Materials/TintMasker", "_AlphaTex"); }
void BM_UIFilterMosaic720x1280(benchmark::State& state) { FilterPass(state, "Materials/Mosaicor", nullptr); }
void BM_UIFilterDistortion720x1280(benchmark::State& state) { FilterPass(state, "Materials/Distorter", nullptr); }
void BM_UIFilterBlur720x1280(benchmark::State& state) { FilterPass(state, "Materials/Blurrer", nullptr); }
BENCHMARK(BM_UIFilterAlphaMask720x1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UIFilterTintMask720x1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UIFilterMosaic720x1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UIFilterDistortion720x1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UIFilterBlur720x1280)->Unit(benchmark::kMillisecond);

}  // namespace
