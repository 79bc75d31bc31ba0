/*
 * Paints an object into its own texture on the CPU and then draws that texture to the screen.
 * PaintIntoTexture records the object's drawing as a list of commands, Rasterise turns them into
 * pixels in order, and paint listeners run before the result is shown. Clipping starts from the
 * texture's bounds and can only shrink, which keeps the pixel writes inside the texture.
 */
#include "toolkit/UIPaint.h"

#include <algorithm>
#include <cmath>

#include "engine/Font.h"
#include "engine/Texture.h"
#include "toolkit/Painter.h"
#include "toolkit/TextMeasure.h"
#include "toolkit/UIObject.h"

namespace toolkit {

namespace {

using engine::Color;

// Source-over blending of one colour into a pixel.
void Blend(engine::Texture& tex, int x, int y, const Color& c) {
  // A fully transparent source leaves the pixel as it was.
  if (c.a <= 0) return;
  Color d = tex.GetPixel(x, y);
  float a = c.a + d.a * (1 - c.a);
  if (a <= 0) return;
  // Colours are stored without alpha multiplied in, hence the division by the resulting alpha.
  // White at alpha 0.5 over opaque black gives alpha 1 and grey 0.5.
  Color out{(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
            (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a};
  tex.SetPixel(x, y, out);
}

struct PixelRect {
  int x0, y0, x1, y1;  // x1, y1 exclusive
};

// Rounds both edges rather than the size, so rectangles sharing an edge neither overlap nor leave
// a gap. With x 10.4 and width 5.2 the edges become 10 and 16. An empty intersection yields x0 >=
// x1 or y0 >= y1, and the pixel loops then do nothing.
PixelRect ToPixels(const Rect& r, const PixelRect& clip) {
  PixelRect p{static_cast<int>(std::floor(r.x + 0.5f)), static_cast<int>(std::floor(r.y + 0.5f)),
              static_cast<int>(std::floor(r.x + r.width + 0.5f)), static_cast<int>(std::floor(r.y + r.height + 0.5f))};
  return {std::max(p.x0, clip.x0), std::max(p.y0, clip.y0), std::min(p.x1, clip.x1), std::min(p.y1, clip.y1)};
}

// Draws recorded commands into a texture on the CPU: solid rectangles,
// textured quads (nearest texel), and text from the font layer's glyph atlas.
void Rasterise(const std::vector<RecordingPainter::Command>& commands, engine::Texture& tex) {
  std::vector<PixelRect> clips{{0, 0, tex.width(), tex.height()}};
  for (auto& c : commands) {
    // Valid only until the stack changes: a push may reallocate it.
    const PixelRect& clip = clips.back();
    switch (c.kind) {
      case RecordingPainter::Kind::Clip:
        // Intersected with the current clip, so a nested clip cannot widen its parent.
        clips.push_back(ToPixels(c.rect, clip));
        break;
      case RecordingPainter::Kind::Unclip:
        // The bottom entry, the whole texture, is kept even if there are more unclips than clips.
        if (clips.size() > 1) clips.pop_back();
        break;
      case RecordingPainter::Kind::Rect: {
        PixelRect p = ToPixels(c.rect, clip);
        for (int y = p.y0; y < p.y1; ++y)
          for (int x = p.x0; x < p.x1; ++x) Blend(tex, x, y, c.color);
        break;
      }
      case RecordingPainter::Kind::Texture: {
        if (!c.texture || c.rect.width <= 0 || c.rect.height <= 0) break;
        PixelRect p = ToPixels(c.rect, clip);
        for (int y = p.y0; y < p.y1; ++y)
          for (int x = p.x0; x < p.x1; ++x) {
            // Samples at the pixel's centre: for a rectangle at x 10 and 20 wide, pixel 10 gives
            // 0.5 / 20 = 0.025.
            float fu = (x + 0.5f - c.rect.x) / c.rect.width, fv = (y + 0.5f - c.rect.y) / c.rect.height;
            Color s = c.texture->Sample(c.uv.x + fu * c.uv.width, c.uv.y + fv * c.uv.height);
            Blend(tex, x, y, {s.r * c.color.r, s.g * c.color.g, s.b * c.color.b, s.a * c.color.a});
          }
        break;
      }
      case RecordingPainter::Kind::Text: {
        engine::TextStyle style = ToEngineStyle(c.style);
        engine::Vector2 origin{c.rect.x, c.rect.y - engine::Fonts::Ascent(style)};
        auto quads = engine::Fonts::Layout(c.text, style, origin);
        const engine::GlyphAtlas& atlas = engine::Fonts::atlas();
        // Without glyph coverage this text is skipped; the later commands are still drawn.
        if (atlas.coverage().empty()) break;
        for (auto& q : quads) {
          PixelRect p = ToPixels(Rect{q.rect.x, q.rect.y, q.rect.width, q.rect.height}, clip);
          for (int y = p.y0; y < p.y1; ++y)
            for (int x = p.x0; x < p.x1; ++x) {
              // A quad with no width or height covers no pixels, so these divisions are not
              // reached for it.
              float fu = (x + 0.5f - q.rect.x) / q.rect.width, fv = (y + 0.5f - q.rect.y) / q.rect.height;
              // The clamp keeps samples on the atlas's far edge from indexing past its last column
              // or row.
              int ax = std::clamp(static_cast<int>((q.uv.x + fu * q.uv.width) * atlas.width()), 0, atlas.width() - 1);
              int ay =
                  std::clamp(static_cast<int>((q.uv.y + fv * q.uv.height) * atlas.height()), 0, atlas.height() - 1);
              // Coverage is one row-major value per texel, scaled from 0..255 to 0..1. It
              // multiplies only the alpha, so glyph edges fade without changing colour.
              float cov = atlas.coverage()[static_cast<size_t>(ay) * atlas.width() + ax] / 255.0f;
              Blend(tex, x, y, {c.color.r, c.color.g, c.color.b, c.color.a * cov});
            }
        }
        break;
      }
    }
  }
}

}  // namespace

void PaintIntoTexture(UIObject& obj, Painter& screen) {
  const int m = obj.paintingMargin();
  // Rounded up so a fractional edge still has texels: width 50.2 with margin 4 gives 51 + 8 = 59.
  const int w = static_cast<int>(std::ceil(obj.width())) + 2 * m;
  const int h = static_cast<int>(std::ceil(obj.height())) + 2 * m;
  if (w <= 0 || h <= 0) return;
  // The object draws in its own space, shifted by the margin, at one texel per UI unit.
  RecordingPainter record;
  record.PushTransform({static_cast<float>(m), static_cast<float>(m)}, {1, 1}, 1);
  obj.Draw(record);
  record.PopTransform();
  // A reference to the object's own field, so a new texture is stored there directly. The texture
  // is reused while its size holds, which is why it is cleared before painting.
  auto& tex = obj._paintTexture;
  if (!tex || tex->width() != w || tex->height() != h) tex = std::make_shared<engine::RenderTexture>(w, h);
  tex->Fill({0, 0, 0, 0});
  Rasterise(record.commands(), *tex);
  tex->Apply();
  // Paint listeners (filters) may rewrite the texture before it is shown.
  obj.onPaint.Call(&obj);
  // Read again because a listener may have left painting mode and released the texture. Drawing
  // from -m cancels the shift made while recording, so the object's corner lands on its local
  // origin with the margin outside.
  if (obj._paintTexture)
    screen.DrawTexture(obj._paintTexture,
                       {static_cast<float>(-m), static_cast<float>(-m), static_cast<float>(w), static_cast<float>(h)},
                       {0, 0, 1, 1}, Color::White());
}

}  // namespace toolkit
