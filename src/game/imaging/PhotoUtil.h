#pragma once
// Stateless picture operations on CPU textures: copies of a texture or a
// region, a sub-picture by normalized rectangle, brightening blocks, a frame,
// shading a puzzle-piece mask with a photo, rendering through a material into
// a readable texture, and watermark stamping.
//
// Pixels are four floats as read from the texture; arithmetic runs unclamped
// and values are clamped only when written back. Blocks are addressed the
// way pictures are measured here: origins from the lower-left corner, rows
// from the bottom up, each row left to right. A block that does not lie
// inside its texture is refused with a warning and nothing is written.

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace imaging {

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Vector2Int {
  int x = 0, y = 0;
  friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

// A named picture, as the puzzle pieces come ("mask3").
struct PhotoSprite {
  std::string name;
  std::shared_ptr<engine::Texture> texture;
};

// A picture inside an atlas: the atlas, the picture's size in pixels and its
// rectangle in the atlas in normalized coordinates (from the lower-left corner).
struct AtlasTexture {
  std::shared_ptr<engine::Texture> nativeTexture;
  int width = 0;
  int height = 0;
  engine::Rect uvRect;
};

class PhotoUtil {
 public:
  static constexpr int STAND_BORDER_SIZE = 20;
  static inline const char* const WATERMARK_MAT = "Material/WatermarkMatTmp";

  static std::shared_ptr<engine::Texture> CloneTex(const engine::Texture* tgt);
  static std::shared_ptr<engine::Texture> CloneTex(const engine::Texture* tgt, RectInt rect);
  static std::shared_ptr<engine::Texture> GenSubTex(const engine::Texture* texRaw, engine::Rect rectSub);
  static void AddColor(engine::Texture* tex, RectInt rect, const engine::Color& delta);
  static void DrawBorder(engine::Texture* tex, int line);
  static int CalBorderSize(int texW);
  static void MixPixes(engine::Rect rectPiece, Vector2Int offset, const engine::Texture* photo,
                       engine::Texture* pieces);
  static Vector2Int FixOffset(Vector2Int offset, engine::Rect rectPiece);
  static std::shared_ptr<engine::Texture> MixPhoto2Rodido(const std::vector<PhotoSprite>& pieces,
                                                          const engine::Texture* photo);
  static std::shared_ptr<engine::Texture> Blit2Tex(const engine::Texture* texSource, const engine::Material& mat,
                                                   engine::Vector2 sizeBuffer, engine::Rect rectSub);
  static std::shared_ptr<engine::Texture> GenWatermarkPicture(const std::shared_ptr<engine::Texture>& texSource,
                                                              engine::Rect rectSub);
  static std::shared_ptr<engine::Texture> GenWatermarkPicture(const std::shared_ptr<engine::Texture>& texBack,
                                                              const AtlasTexture& texWatermark);

  // Block access in the lower-left convention; false (with a warning) when the
  // block is empty or not inside the texture.
  static bool GetPixels(const engine::Texture& tex, RectInt rect, std::vector<engine::Color>& out);
  static bool SetPixels(engine::Texture& tex, RectInt rect, const std::vector<engine::Color>& pixels);
};

}  // namespace imaging
