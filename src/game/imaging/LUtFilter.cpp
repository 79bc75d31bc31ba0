#include "game/imaging/LUtFilter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Bundle.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"

namespace imaging {

namespace {
LUtFilterState& S() { return engine::Context::Current().Get<LUtFilterState>(); }

// Guards the arrays indexed by type: MAX itself is out of range, and a cast integer may be
// negative.
bool ValidType(LUT_TYPE type) { return static_cast<int>(type) >= 0 && type < LUT_TYPE::MAX; }

// Bilinear read at (u, v), v up, clamped to the edges; always bilinear,
// whatever filter the texture was given for drawing.
engine::Color SampleBilinear(const engine::Texture& tex, float u, float v) {
  const int w = tex.width(), h = tex.height();
  // Pixel centres lie at half steps, hence the 0.5: with w = 4, u = 0.5 gives 1.5, an even blend
  // of pixels 1 and 2.
  const float fx = std::clamp(u * static_cast<float>(w) - 0.5f, 0.0f, static_cast<float>(w - 1));
  const float fy = std::clamp((1.0f - v) * static_cast<float>(h) - 0.5f, 0.0f, static_cast<float>(h - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const engine::Color a = tex.GetPixel(x0, y0), b = tex.GetPixel(x1, y0), c = tex.GetPixel(x0, y1),
                      d = tex.GetPixel(x1, y1);
  auto mix = [&](float pa, float pb, float pc, float pd) {
    const float top = pa + (pb - pa) * tx, bottom = pc + (pd - pc) * tx;
    return top + (bottom - top) * ty;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

engine::Color LerpColor(const engine::Color& a, const engine::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

LUtFilter::BundleLoader& LUtFilter::calleeLoadLocalBundle() { return S().loadLocalBundle; }

void LUtFilter::AsyncInitResource(const app::DelegateDef::calleeBool2Void& callback) {
  if (S().abLUt) {
    if (callback) callback(true);
    return;
  }
  app::DelegateDef::calleeAB2Void done = [callback](std::shared_ptr<engine::Bundle> bundle) {
    if (bundle) {
      S().abLUt = std::move(bundle);
      S().texLUts = {};
    }
    if (callback) callback(S().abLUt != nullptr);
  };
  const BundleLoader& loader = S().loadLocalBundle;
  if (loader) {
    loader(LUT_BUNDLE_PATH, done);
    return;
  }
  std::string bytes;
  std::shared_ptr<engine::Bundle> bundle;
  if (engine::StreamingAssets::ReadAllBytes(LUT_BUNDLE_PATH, bytes))
    bundle = engine::Bundle::LoadFromMemory(bytes, LUT_BUNDLE_PATH);
  else
    engine::Log::Warning(fmt::format("@LUtFilter can't open the bundle '{}'", LUT_BUNDLE_PATH));
  done(bundle);
}

bool LUtFilter::IsResourceReady() { return S().abLUt != nullptr; }

void LUtFilter::InitMatTmp() {
  auto& tmp = S().matTmp;
  if (tmp) return;
  tmp = engine::Resources::Load<engine::Material>(MAT_TMP_PATH);
  if (!tmp) {
    // Graded pictures still work without the authored template: a bare material of the shader.
    engine::Log::Warning(fmt::format("@LUtFilter can't load '{}'; using a plain grading material", MAT_TMP_PATH));
    tmp = std::make_shared<engine::Material>(SHADER);
  }
}

std::shared_ptr<engine::Material> LUtFilter::PopMat(LUT_TYPE type) {
  std::shared_ptr<engine::Material> mat;
  auto& pool = S().lstMatReuse;
  if (pool.empty()) {
    InitMatTmp();
    mat = engine::Material::Copy(*S().matTmp);
  } else {
    mat = pool.front();
    pool.erase(pool.begin());
  }
  AsymbleMat(*mat, type);
  return mat;
}

void LUtFilter::PushMat(const std::shared_ptr<engine::Material>& mat) {
  if (!mat) return;
  auto& pool = S().lstMatReuse;
  if (std::find(pool.begin(), pool.end(), mat) == pool.end()) pool.push_back(mat);
}

int LUtFilter::pooledCount() { return static_cast<int>(S().lstMatReuse.size()); }

std::shared_ptr<engine::Texture> LUtFilter::FetchLUtTexture(LUT_TYPE type) {
  const auto& bundle = S().abLUt;
  if (!bundle || !ValidType(type) || type == LUT_TYPE::NONE) return nullptr;
  auto& slot = S().texLUts[static_cast<size_t>(type)];
  if (slot) return slot;
  const std::string name = LUtNames[static_cast<size_t>(type)];
  std::string bytes;
  auto tex = std::make_shared<engine::Texture>();
  if (!bundle->ReadBytes(name, bytes) || !tex->LoadPng(bytes)) {
    engine::Log::Warning(fmt::format("@LUtFilter the bundle has no lookup texture '{}'", name));
    return nullptr;
  }
  tex->wrapMode = engine::WrapMode::Clamp;
  tex->filterMode = engine::FilterMode::Bilinear;
  slot = tex;
  return slot;
}

void LUtFilter::AsymbleMat(engine::Material& mat, LUT_TYPE type) {
  if (!S().abLUt) return;
  if (!ValidType(type)) {
    engine::Log::Warning(fmt::format("@LUtFilter no look {}", static_cast<int>(type)));
    type = LUT_TYPE::NONE;
  }
  if (type == LUT_TYPE::NONE) {
    mat.SetTexture("_LUtTex", nullptr);
    mat.SetFloat("_Intensity", 0);
  } else {
    mat.SetTexture("_LUtTex", FetchLUtTexture(type));
    mat.SetFloat("_Intensity", 1);
  }
  mat.SetFloat("_FlipIdx", 0);
}

std::string LUtFilter::FetchFilterName(LUT_TYPE type) {
  if (!ValidType(type)) return "";
  // The result is the part before the first space, or the whole name if it has none.
  const std::string name = LUtNames[static_cast<size_t>(type)];
  const size_t space = name.find(' ');
  return space == std::string::npos ? name : name.substr(0, space);
}

engine::Color LUtFilter::LUtColorMix(const engine::Color& col, const engine::Texture& txLUt, float intensity) {
  if (txLUt.width() == 0 || txLUt.height() == 0) return col;
  // NaN or infinity must not reach the conversions to int below, which are undefined for them.
  if (!std::isfinite(col.r) || !std::isfinite(col.g) || !std::isfinite(col.b) || !std::isfinite(intensity)) return col;
  // Blue selects two of 32 tiles, laid out eight to a row, and its fraction blends them. Blue 0.5
  // gives 15.5: tile 15 is at x 7, y 1, tile 16 at x 0, y 2, each weighted one half.
  const float b = col.b * 31.0f;
  const int bLow = static_cast<int>(std::floor(b));
  const int yLow = static_cast<int>(std::floor(static_cast<float>(bLow) * 0.125f));
  const int xLow = bLow - 8 * yLow;
  const int bHigh = static_cast<int>(std::ceil(b));
  const int yHigh = static_cast<int>(std::floor(static_cast<float>(bHigh) * 0.125f));
  const int xHigh = bHigh - 8 * yHigh;
  auto tile = [&](int x, int y) {
    // The factors are 31/256 and 0.5/256 across, 31/128 and 0.5/128 down, which fits a 256 by 128
    // texture with 32-pixel tiles. Red 1 in column 0 lands on u = 31.5/256, the centre of pixel
    // 31, so filtering does not bleed into the next tile.
    const float u = col.r * 0.12109375f + 0.001953125f + static_cast<float>(x) * 0.125f;
    const float v = 1.0f - (col.g * 0.2421875f + 0.00390625f + static_cast<float>(y) * 0.25f);
    return SampleBilinear(txLUt, u, v);
  };
  const engine::Color mixed = LerpColor(tile(xLow, yLow), tile(xHigh, yHigh), b - std::floor(b));
  const engine::Color out = LerpColor(col, mixed, intensity);
  // An intensity outside 0 to 1 extrapolates past both colours, so the channels are clamped last.
  return {engine::Math::Clamp01(out.r), engine::Math::Clamp01(out.g), engine::Math::Clamp01(out.b),
          engine::Math::Clamp01(out.a)};
}

}  // namespace imaging
