#include "engine/Texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Context.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Clamping first keeps the cast in range; rounding sends 0.5 (127.5) to 128, where truncation
// would give 127.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.0f)); }
}  // namespace

// A byte turned into a float by ToColor comes back here as the same byte, because of the rounding
// in ToByte.
Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color ToColor(const Color32& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Texture::Texture(int width, int height, Color32 fill) { Resize(width, height, fill); }

// Discards the old pixels. A negative side becomes 0 and leaves an empty image, and the sides are
// widened before multiplying so that the product cannot overflow an int.
void Texture::Resize(int width, int height, Color32 fill) {
  _width = std::max(0, width);
  _height = std::max(0, height);
  _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), fill);
  ++_version;
}

Color32 Texture::GetPixel32(int x, int y) const {
  // Needed before the clamps: with a width of 0 the upper bound would be -1, below the lower one,
  // which std::clamp does not permit.
  if (_pixels.empty()) return {0, 0, 0, 0};
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  return _pixels[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)];
}

void Texture::SetPixel32(int x, int y, Color32 c) {
  // An ignored write leaves the version alone, so it causes no upload.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  _pixels[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)] = c;
  ++_version;
}

void Texture::Fill(Color32 c) {
  std::fill(_pixels.begin(), _pixels.end(), c);
  ++_version;
}

Color Texture::Sample(float u, float v) const {
  if (_pixels.empty()) return Color::Clear();
  if (wrapMode == WrapMode::Repeat) {
    // Keeps the fractional part: 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 becomes 0,
    // the opposite edge.
    u -= std::floor(u);
    v -= std::floor(v);
  } else {
    u = Math::Clamp01(u);
    v = Math::Clamp01(v);
  }
  // Pixel centres lie at half steps, hence the 0.5. With a width of 4, u = 0.5 gives fx = 1.5,
  // halfway between columns 1 and 2, and u = 0.125 gives 0, the centre of column 0.
  const float fx = u * static_cast<float>(_width) - 0.5f;
  const float fy = v * static_cast<float>(_height) - 0.5f;
  if (filterMode == FilterMode::Point)
    return GetPixel(static_cast<int>(std::lround(fx)), static_cast<int>(std::lround(fy)));
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  // Neighbours can fall one step outside the image. For n = 4 and i = -1, Repeat gives 3, since
  // C++ leaves -1 % 4 negative until n is added, and Clamp gives 0.
  auto wrap = [&](int i, int n) {
    if (wrapMode == WrapMode::Repeat) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
  };
  // a and b are the left and right pixels of the row at y0, c and d those of the row after it.
  const Color32 a = _pixels[static_cast<size_t>(wrap(y0, _height)) * _width + wrap(x0, _width)];
  const Color32 b = _pixels[static_cast<size_t>(wrap(y0, _height)) * _width + wrap(x0 + 1, _width)];
  const Color32 c = _pixels[static_cast<size_t>(wrap(y0 + 1, _height)) * _width + wrap(x0, _width)];
  const Color32 d = _pixels[static_cast<size_t>(wrap(y0 + 1, _height)) * _width + wrap(x0 + 1, _width)];
  auto mix = [&](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
    // Blends along x in both rows, then between the rows: 0 and 200 at tx = 0.25 give 50. Alpha is
    // blended like the colours, without weighting them.
    const float top = pa + (pb - pa) * tx, bottom = pc + (pd - pc) * tx;
    return (top + (bottom - top) * ty) / 255.0f;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// --- PNG ---------------------------------------------------------------------

bool Texture::SizeAllowed(int64_t width, int64_t height) {
  VAVU_CHECK(width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels,
             fmt::format("Texture: an image of {} x {} pixels is larger than allowed ({} on a side, {} pixels)", width,
                         height, kMaxSide, kMaxPixels),
             false);
  return true;
}

// Decoding and encoding PNG and JPEG are the platform's: ImageCodec.cpp
// (libpng, turbojpeg) on the desktop, web/StbImageCodec.cpp in a browser.

std::shared_ptr<Texture> Texture::FromPngFile(const std::string& filePath) {
  std::string bytes;
  if (!ReadWholeFile(filePath, bytes)) return nullptr;
  auto tex = std::make_shared<Texture>();
  if (!tex->LoadPng(bytes)) {
    Log::Error(fmt::format("Texture: '{}' is not a readable PNG image", filePath));
    return nullptr;
  }
  return tex;
}

// --- render textures -----------------------------------------------------------

namespace {
// The temporary render textures given back and free for reuse, in the
// engine's context.
struct RenderTexturePool {
  std::vector<std::shared_ptr<RenderTexture>> free;
};
std::vector<std::shared_ptr<RenderTexture>>& Pool() { return Context::Current().Get<RenderTexturePool>().free; }
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(width, height), _depth(depthBits), _format(format) {}

// Reuses a texture only if size, depth and format all match. It leaves the pool while lent out, so
// two callers cannot get the same one, and it is cleared because it still holds its last user's
// pixels.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
  auto& pool = Pool();
  for (auto it = pool.begin(); it != pool.end(); ++it)
    if ((*it)->width() == width && (*it)->height() == height && (*it)->depth() == depthBits &&
        (*it)->format() == format) {
      auto rt = *it;
      pool.erase(it);
      rt->Fill({0, 0, 0, 0});
      return rt;
    }
  return std::make_shared<RenderTexture>(width, height, depthBits, format);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
  if (!rt) return;
  auto& pool = Pool();
  // A second release of the same texture is ignored; listed twice, it could be handed to two
  // callers at once.
  if (std::find(pool.begin(), pool.end(), rt) == pool.end()) pool.push_back(rt);
}

int RenderTexture::pooledCount() { return static_cast<int>(Pool().size()); }

}  // namespace engine
