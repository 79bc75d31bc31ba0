#pragma once
// CPU images in RGBA8. The GL backend uploads a texture only when its version
// has moved since the last upload, so every pixel change bumps the version.
// Render textures are CPU images too; blits write into them (Graphics.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

// One pixel as stored: four bytes, straight (not premultiplied) alpha.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height, Color32 fill = {0, 0, 0, 0});

  int width() const { return _width; }
  int height() const { return _height; }
  // Bumped by every change of the pixels or the size.
  uint64_t version() const { return _version; }
  // Textures loaded from files stay readable; nothing in this engine drops the CPU copy.
  bool isReadable = true;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;

  // --- pixels ---
  void Resize(int width, int height, Color32 fill = {0, 0, 0, 0});
  Color32 GetPixel32(int x, int y) const;  // clamped to the edges
  Color GetPixel(int x, int y) const { return ToColor(GetPixel32(x, y)); }
  void SetPixel32(int x, int y, Color32 c);  // outside the image: ignored
  void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, ToColor32(c)); }
  void Fill(Color32 c);
  // Sampling at uv in [0, 1] (v = 0 is the first row), by filter and wrap mode.
  Color Sample(float u, float v) const;
  const std::vector<Color32>& pixels() const { return _pixels; }
  // Direct write access; the version is bumped now, so write before the next draw.
  std::vector<Color32>& MutablePixels() {
    ++_version;
    return _pixels;
  }
  // Marks the pixels changed after writes through MutablePixels or a kernel.
  void Apply() { ++_version; }

  // --- files ---
  // Images from files are held to these sizes, checked before decoding, so a
  // header cannot make the decoder take gigabytes.
  static constexpr int64_t kMaxSide = 8192;
  static constexpr int64_t kMaxPixels = 4096 * 4096;
  static bool SizeAllowed(int64_t width, int64_t height);  // Error line when not
  // Decodes PNG bytes; false (and the texture unchanged) when they do not decode.
  bool LoadPng(const std::string& bytes);
  // Decodes PNG or JPEG bytes (told apart by their signature) and takes the
  // image's size; false (and the texture unchanged) when they do not decode.
  bool LoadImage(const std::string& bytes);
  bool EncodePng(std::string& out) const;
  static std::shared_ptr<Texture> FromPngFile(const std::string& filePath);

 private:
  int _width = 0;
  int _height = 0;
  uint64_t _version = 1;
  std::vector<Color32> _pixels;
};

enum class RenderTextureFormat { ARGB32 };

// A texture that blits write into. Temporary ones come from a pool keyed by
// size, so effects that redraw often do not allocate each time.
class RenderTexture final : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32);
  int depth() const { return _depth; }
  RenderTextureFormat format() const { return _format; }

  // A cleared render texture of that size from the pool (a new one when none is free).
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::ARGB32);
  // Gives a temporary texture back; the caller must not use it afterwards.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
  static int pooledCount();

 private:
  int _depth = 0;
  RenderTextureFormat _format = RenderTextureFormat::ARGB32;
};

}  // namespace engine
