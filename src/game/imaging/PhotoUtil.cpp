#include "game/imaging/PhotoUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/Context.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "game/app/GlobalDef.h"

namespace imaging {

namespace {
// The watermark material, made on first use.
struct PhotoUtilState {
  std::shared_ptr<engine::Material> matWatermark;
};
PhotoUtilState& S() { return engine::Context::Current().Get<PhotoUtilState>(); }

// The limit is written as a subtraction because x + width could overflow for a huge x. Sizes are
// tested first, so the subtraction only sees positive values. In a 10 wide picture a block of
// width 4 may start at x 6 but not at 7.
bool Inside(const engine::Texture& tex, RectInt r) {
  return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x <= tex.width() - r.width &&
         r.y <= tex.height() - r.height;
}

void Refuse(const char* op, RectInt r, const engine::Texture& tex) {
  engine::Log::Warning(fmt::format("@PhotoUtil {}: block ({}, {}, {}, {}) is not inside the {}x{} picture", op, r.x,
                                   r.y, r.width, r.height, tex.width(), tex.height()));
}

// Float to int the way the picture arithmetic wants it: towards zero, with
// non-numbers as 0 so a bad rectangle is refused by the bounds test instead.
int Trunc(float v) {
  // A size that is not finite becomes 0, which Inside refuses as empty.
  if (!std::isfinite(v)) return 0;
  // Casting a float beyond the int range is undefined behaviour, so the value is clamped to limits
  // a 32-bit int can hold.
  return static_cast<int>(std::clamp(v, -2.0e9f, 2.0e9f));
}

// How far past 1 a normalized cut may end and still count as ending at the
// edge: a few float steps, far below a pixel of any picture a texture can hold.
constexpr double kCutSlack = 1e-6;

int CeilInt(float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::ceil(v), -2.0e9f, 2.0e9f)) : 0; }
int FloorInt(float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::floor(v), -2.0e9f, 2.0e9f)) : 0; }

}  // namespace

// On refusal the output vector keeps its old content, so callers must test the result before using
// it.
bool PhotoUtil::GetPixels(const engine::Texture& tex, RectInt r, std::vector<engine::Color>& out) {
  if (!Inside(tex, r)) {
    Refuse("GetPixels", r, tex);
    return false;
  }
  out.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
  const auto& px = tex.pixels();
  const int h = tex.height(), w = tex.width();
  size_t i = 0;
  for (int row = 0; row < r.height; ++row) {
    // Storage holds the top row first while blocks count from the bottom, so the row is mirrored.
    // In a picture 4 high, block row 0 at y 0 is stored row 3.
    const size_t line = static_cast<size_t>(h - 1 - (r.y + row)) * static_cast<size_t>(w);
    for (int col = 0; col < r.width; ++col) out[i++] = engine::ToColor(px[line + static_cast<size_t>(r.x + col)]);
  }
  return true;
}

bool PhotoUtil::SetPixels(engine::Texture& tex, RectInt r, const std::vector<engine::Color>& pixels) {
  // The block must also hold exactly width * height colours, since the loop below reads that many
  // without further checks.
  if (!Inside(tex, r) || pixels.size() != static_cast<size_t>(r.width) * static_cast<size_t>(r.height)) {
    Refuse("SetPixels", r, tex);
    return false;
  }
  auto& px = tex.MutablePixels();
  const int h = tex.height(), w = tex.width();
  size_t i = 0;
  for (int row = 0; row < r.height; ++row) {
    // Same mirroring as in GetPixels; the two must change together or copied blocks come out
    // upside down.
    const size_t line = static_cast<size_t>(h - 1 - (r.y + row)) * static_cast<size_t>(w);
    for (int col = 0; col < r.width; ++col) px[line + static_cast<size_t>(r.x + col)] = engine::ToColor32(pixels[i++]);
  }
  return true;
}

std::shared_ptr<engine::Texture> PhotoUtil::CloneTex(const engine::Texture* tgt) {
  VAVU_CHECK_AT(Warning, tgt, "@PhotoUtil CloneTex: no texture", nullptr);
  auto tex = std::make_shared<engine::Texture>(tgt->width(), tgt->height());
  tex->MutablePixels() = tgt->pixels();
  tex->filterMode = tgt->filterMode;
  tex->wrapMode = tgt->wrapMode;
  tex->Apply();
  return tex;
}

std::shared_ptr<engine::Texture> PhotoUtil::CloneTex(const engine::Texture* tgt, RectInt rect) {
  VAVU_CHECK_AT(Warning, tgt, "@PhotoUtil CloneTex: no texture", nullptr);
  std::vector<engine::Color> block;
  if (!GetPixels(*tgt, rect, block)) return nullptr;
  auto tex = std::make_shared<engine::Texture>(rect.width, rect.height);
  SetPixels(*tex, {0, 0, rect.width, rect.height}, block);
  tex->Apply();
  return tex;
}

std::shared_ptr<engine::Texture> PhotoUtil::GenSubTex(const engine::Texture* texRaw, engine::Rect rectSub) {
  VAVU_CHECK_AT(Warning, texRaw, "@PhotoUtil GenSubTex: no texture", nullptr);
  const float W = static_cast<float>(texRaw->width()), H = static_cast<float>(texRaw->height());
  // Start rounded down and size up, so the cut never loses a partial pixel.
  RectInt r{FloorInt(rectSub.x * W), FloorInt(rectSub.y * H), CeilInt(rectSub.width * W), CeilInt(rectSub.height * H)};
  // A cut that ends at the picture's edge can still come out one pixel past
  // it: the products are rounded to float before the ceiling (0.3f × 100 is
  // 30.000002, so 31). Such a cut keeps to the picture; one that really
  // reaches beyond it is refused as before.
  const auto inside = [](float start, float size) {
    return static_cast<double>(start) + static_cast<double>(size) <= 1.0 + kCutSlack;
  };
  if (inside(rectSub.x, rectSub.width) && r.x >= 0 && r.x < texRaw->width())
    r.width = std::min(r.width, texRaw->width() - r.x);
  if (inside(rectSub.y, rectSub.height) && r.y >= 0 && r.y < texRaw->height())
    r.height = std::min(r.height, texRaw->height() - r.y);
  return CloneTex(texRaw, r);
}

void PhotoUtil::AddColor(engine::Texture* tex, RectInt rect, const engine::Color& delta) {
  if (!tex) return;
  VAVU_CHECK_AT(Warning,
                std::isfinite(delta.r) && std::isfinite(delta.g) && std::isfinite(delta.b) && std::isfinite(delta.a),
                "@PhotoUtil AddColor: the colour is not a number");
  std::vector<engine::Color> block;
  if (!GetPixels(*tex, rect, block)) return;
  for (auto& c : block) {
    c.r += delta.r;
    c.g += delta.g;
    c.b += delta.b;
    c.a += delta.a;
  }
  SetPixels(*tex, rect, block);
}

void PhotoUtil::DrawBorder(engine::Texture* tex, int line) {
  if (!tex) return;
  const int W = tex->width(), H = tex->height();
  VAVU_CHECK_AT(Warning, line > 0 && 2 * line <= W && 2 * line <= H,
                fmt::format("@PhotoUtil DrawBorder: a frame of {} does not fit a {}x{} picture", line, W, H));
  const engine::Color delta{0.2f, 0.2f, 0.2f, 1.0f};
  AddColor(tex, {0, 0, W, line}, delta);
  AddColor(tex, {0, H - line, W, line}, delta);
  // The side bands stop short of the top and bottom bands, so corners brighten once.
  if (H - 2 * line > 0) {
    AddColor(tex, {0, line, line, H - 2 * line}, delta);
    AddColor(tex, {W - line, line, line, H - 2 * line}, delta);
  }
  tex->Apply();
}

int PhotoUtil::CalBorderSize(int texW) {
  // This is one hundredth of the width, rounded down but at least 1: 350 gives 3 and 50 gives 1.
  // The product is formed in 64 bits so a large width cannot overflow.
  return std::max(1, static_cast<int>(static_cast<int64_t>(texW) * STAND_BORDER_SIZE / 2000));
}

Vector2Int PhotoUtil::FixOffset(Vector2Int offset, engine::Rect rectPiece) {
  const float illuW = static_cast<float>(app::GlobalDef::illuW()), illuH = static_cast<float>(app::GlobalDef::illuH());
  if (static_cast<float>(offset.x) + rectPiece.width > illuW) offset.x = Trunc(illuW - rectPiece.width);
  if (static_cast<float>(offset.y) + rectPiece.height > illuH) offset.y = Trunc(illuH - rectPiece.height);
  return offset;
}

void PhotoUtil::MixPixes(engine::Rect rectPiece, Vector2Int offset, const engine::Texture* photo,
                         engine::Texture* pieces) {
  if (!photo || !pieces) return;
  // The correction uses the GlobalDef size, not the photo's own, so GetPixels below still has to
  // check the block against the photo.
  offset = FixOffset(offset, rectPiece);
  const int w = Trunc(rectPiece.width), h = Trunc(rectPiece.height);
  std::vector<engine::Color> colPhoto, colMask;
  if (!GetPixels(*photo, {offset.x, offset.y, w, h}, colPhoto)) return;
  // Both blocks use the same w and h, which lets one index address matching pixels in the loop.
  const RectInt maskRect{Trunc(rectPiece.x), Trunc(rectPiece.y), w, h};
  if (!GetPixels(*pieces, maskRect, colMask)) return;
  for (size_t i = 0; i < colPhoto.size(); ++i) {
    engine::Color& m = colMask[i];
    // Fully transparent mask pixels lie outside the piece's shape and stay as they are.
    if (m.a == 0) continue;
    // The mask's green minus blue lights or shades the photo under the piece.
    const engine::Color& p = colPhoto[i];
    const float d = m.g - m.b;
    // With green 0.7, blue 0.5 and a photo value of 0.4, the result is 0.6. The mask's alpha is
    // kept so the piece retains its outline.
    m = {p.r + d, p.g + d, p.b + d, m.a};
  }
  // The result replaces the mask itself, so a second run on the same block would take its shading
  // from photo colours.
  SetPixels(*pieces, maskRect, colMask);
}

std::shared_ptr<engine::Texture> PhotoUtil::MixPhoto2Rodido(const std::vector<PhotoSprite>& pieces,
                                                            const engine::Texture* photo) {
  (void)photo;
  VAVU_CHECK_AT(Warning, !pieces.empty() && pieces.front().texture, "@PhotoUtil MixPhoto2Rodido: no pieces", nullptr);
  for (const auto& piece : pieces) {
    std::string digits = piece.name;
    for (size_t at; (at = digits.find("mask")) != std::string::npos;) digits.erase(at, 4);
    int index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
      engine::Log::Warning(fmt::format("@PhotoUtil MixPhoto2Rodido: piece name '{}' carries no index", piece.name));
  }
  return CloneTex(pieces.front().texture.get());
}

std::shared_ptr<engine::Texture> PhotoUtil::Blit2Tex(const engine::Texture* texSource, const engine::Material& mat,
                                                     engine::Vector2 sizeBuffer, engine::Rect rectSub) {
  const int bw = Trunc(sizeBuffer.x), bh = Trunc(sizeBuffer.y);
  const int w = Trunc(rectSub.width), h = Trunc(rectSub.height);
  VAVU_CHECK_AT(Warning, bw > 0 && bh > 0 && w > 0 && h > 0,
                fmt::format("@PhotoUtil Blit2Tex: empty size {}x{} or rectangle {}x{}", bw, bh, w, h), nullptr);
  auto rt = std::make_shared<engine::RenderTexture>(bw, bh);
  engine::Graphics::Blit(texSource, rt.get(), mat);
  // Read the rectangle out of the target; what lies outside it reads as transparent.
  auto tex = std::make_shared<engine::Texture>(w, h);
  const RectInt want{Trunc(rectSub.x), Trunc(rectSub.y), w, h};
  const int x0 = std::max(0, want.x), y0 = std::max(0, want.y);
  const int x1 = std::min(bw, want.x + w), y1 = std::min(bh, want.y + h);
  if (x0 != want.x || y0 != want.y || x1 != want.x + w || y1 != want.y + h)
    engine::Log::Warning(fmt::format("@PhotoUtil Blit2Tex: rectangle ({}, {}, {}, {}) reaches outside the {}x{} target",
                                     want.x, want.y, w, h, bw, bh));
  if (x1 > x0 && y1 > y0) {
    std::vector<engine::Color> block;
    if (GetPixels(*rt, {x0, y0, x1 - x0, y1 - y0}, block))
      SetPixels(*tex, {x0 - want.x, y0 - want.y, x1 - x0, y1 - y0}, block);
  }
  tex->Apply();
  return tex;
}

std::shared_ptr<engine::Texture> PhotoUtil::GenWatermarkPicture(const std::shared_ptr<engine::Texture>& texSource,
                                                                engine::Rect rectSub) {
  auto& mat = S().matWatermark;
  if (!mat) mat = engine::Resources::Load<engine::Material>(WATERMARK_MAT);
  if (!mat || !texSource) return texSource;
  mat->SetFloat("_RatioU", rectSub.width / 353.0f);
  mat->SetFloat("_RatioV", rectSub.height / 82.0f);
  auto tex = Blit2Tex(texSource.get(), *mat, rectSub.size(), rectSub);
  return tex ? tex : texSource;
}

// Stamps the mark into the lower-left corner of texBack in place and returns that same texture, so
// all its holders see the change. Each early return hands it back unstamped.
std::shared_ptr<engine::Texture> PhotoUtil::GenWatermarkPicture(const std::shared_ptr<engine::Texture>& texBack,
                                                                const AtlasTexture& texWatermark) {
  if (!texBack || !texWatermark.nativeTexture) return texBack;
  if (texBack->width() < texWatermark.width || texBack->height() < texWatermark.height) return texBack;
  const engine::Texture& atlas = *texWatermark.nativeTexture;
  // Only the origin comes from the normalized rectangle; the size is given in pixels. An x of 0.25
  // in a 10 wide atlas starts at column 3.
  const RectInt markRect{CeilInt(texWatermark.uvRect.x * static_cast<float>(atlas.width())),
                         CeilInt(texWatermark.uvRect.y * static_cast<float>(atlas.height())), texWatermark.width,
                         texWatermark.height};
  std::vector<engine::Color> mark, back;
  if (!GetPixels(atlas, markRect, mark)) return texBack;
  const RectInt backRect{0, 0, texWatermark.width, texWatermark.height};
  if (!GetPixels(*texBack, backRect, back)) return texBack;
  for (size_t i = 0; i < back.size(); ++i) {
    const engine::Color& m = mark[i];
    engine::Color& b = back[i];
    // Blends towards the mark by its alpha: 0.2 under a mark of 1.0 with alpha 0.25 becomes 0.4.
    b = {b.r + (m.r - b.r) * m.a, b.g + (m.g - b.g) * m.a, b.b + (m.b - b.b) * m.a, b.a + (m.a - b.a) * m.a};
  }
  SetPixels(*texBack, backRect, back);
  texBack->Apply();
  return texBack;
}

}  // namespace imaging
