#pragma once
// Immediate, batched 2D drawing for the UI toolkit, in design pixels (origin at
// the top left, y down, 720 x 1280 portrait by default). Callers record solid
// rectangles, textured quads, text runs and triangle lists (Dear ImGui draw
// lists) every frame, inside nested clip rectangles; the drawing backend draws
// the record after the 3D scene, scaling the design to fit the surface. A
// headless run only records. The record starts afresh on the first call of
// each frame, so nothing has to clear it.
//
// Texture coordinates: uv (0, 0) is the top-left pixel of an image (its first
// row), (1, 1) the bottom-right.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Font.h"
#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

class Texture;

struct Draw2DVertex {
  Vector2 position{0, 0};  // design pixels
  Vector2 uv{0, 0};
  Color color = Color::White();
};

// Which image a triangle list samples.
enum class Draw2DImage { None, Texture, GlyphAtlas, GuiFontAtlas };

enum class Draw2DKind { Quad, Text, Triangles };

// One recorded drawing call. Quads keep their corners (top-left, top-right,
// bottom-right, bottom-left) so scaled and rotated UI objects draw exactly.
struct Draw2DCommand {
  Draw2DKind kind = Draw2DKind::Quad;
  Rect clip;  // design pixels; everything outside is cut away
  Color color = Color::White();
  // Quad
  std::array<Vector2, 4> corners{};
  Rect uv{0, 0, 1, 1};
  std::shared_ptr<Texture> texture;  // null: a solid colour
  // Text: `text` is UTF-8, `origin` the top-left of its first line.
  std::string text;
  TextStyle style;
  Vector2 origin{0, 0};
  // Triangles: a range of the shared vertex and index arrays.
  Draw2DImage image = Draw2DImage::None;
  uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
};

class Draw2D {
 public:
  // --- recording ---
  static void Rectangle(const Rect& rect, Color color);
  static void Image(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv = {0, 0, 1, 1},
                    Color color = Color::White());
  static void Quad(const std::array<Vector2, 4>& corners, const std::shared_ptr<Texture>& texture,
                   const Rect& uv = {0, 0, 1, 1}, Color color = Color::White());
  static void Text(Vector2 origin, std::string_view utf8, const TextStyle& style);
  // Indexed triangles; indices count from the first of `vertices`. A texture is
  // only used with Draw2DImage::Texture.
  static void Triangles(std::span<const Draw2DVertex> vertices, std::span<const uint32_t> indices, Draw2DImage image,
                        const std::shared_ptr<Texture>& texture = nullptr);

  // --- clipping ---
  // Clips what follows to `rect` (intersected with the clip already in force)
  // until the matching PopClip. An unmatched PopClip is a Warning and ignored.
  static void PushClip(const Rect& rect);
  static void PopClip();
  static Rect currentClip();

  // --- design space and the surface ---
  static Vector2 designSize();
  static void SetDesignSize(Vector2 size);
  // Set by the backend: the drawable surface in pixels. The design is scaled
  // uniformly to fit and centred.
  static void SetSurfaceSize(int width, int height);
  static Vector2 surfaceSize();
  static float contentScale();    // surface pixels per design pixel
  static Vector2 designOffset();  // surface pixels from the top-left to the design's corner
  // Surface pixels with the origin at the bottom left (as engine::Input gives
  // them) to design pixels (top left, y down), and back.
  static Vector2 DesignFromScreen(Vector2 screen);
  static Vector2 ScreenFromDesign(Vector2 design);

  // The image that Draw2DImage::GuiFontAtlas samples (set by the immediate GUI).
  static void SetGuiFontAtlas(std::shared_ptr<Texture> atlas);
  static const std::shared_ptr<Texture>& guiFontAtlas();

  // --- the record (read by the backend and by tests) ---
  static const std::vector<Draw2DCommand>& commands();
  static const std::vector<Draw2DVertex>& vertices();
  static const std::vector<uint32_t>& indices();
  // The frame the record belongs to (engine::Time::frameCount()).
  static int recordedFrame();
  static void Clear();
};

}  // namespace engine
