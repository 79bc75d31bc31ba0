#pragma once
// TrueType fonts for drawn text: glyph metrics and text measuring on the CPU
// (so headless runs and tests measure exactly what a window would show), a
// glyph atlas that the drawing backend uploads, and a font map that finds a
// font for every character through a chain of fallbacks (Latin, Thai, Arabic,
// CJK). Lines are shaped (engine/TextShaper.h) before they are measured or
// drawn, so marks, ligatures, joined letters and right-to-left runs come out
// as the fonts mean them.
//
// Sections: Font (one font file), GlyphAtlas (rasterised glyphs), Fonts (the
// process-wide font map with families, measuring and layout).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

// One font face loaded from a .ttf/.otf/.ttc file, kept in memory.
class Font {
 public:
  ~Font();
  // Loads face `index` of a font file; null (with a Warning line naming the
  // file) when the file is missing, is not a font, or is damaged: a table or
  // a count that reaches past the end of the file.
  static std::shared_ptr<Font> LoadFile(const std::string& path, int index = 0);

  const std::string& path() const { return _path; }
  int faceIndex() const { return _index; }  // the face inside a collection file
  bool HasGlyph(char32_t codepoint) const;
  // Metrics in pixels for a font size in pixels (the em height).
  float Ascent(float size) const;
  float Descent(float size) const;  // negative: below the baseline
  float LineGap(float size) const;
  float Advance(char32_t codepoint, float size) const;
  float Kerning(char32_t left, char32_t right, float size) const;

  // Rasterises one glyph as 8-bit coverage; offset is from the pen position on
  // the baseline to the bitmap's top-left corner (y down).
  struct Bitmap {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    std::vector<uint8_t> coverage;
  };
  Bitmap Rasterise(char32_t codepoint, float size) const;
  // The same into `out`, reusing its storage.
  void RasteriseInto(char32_t codepoint, float size, Bitmap& out) const;

  // --- by glyph, for shaped text ---
  // The glyph a character maps to; 0 (the missing glyph) when the font lacks it.
  uint32_t GlyphIndex(char32_t codepoint) const;
  // Pixels per font unit at a font size in pixels.
  float Scale(float size) const;
  float GlyphAdvance(uint32_t glyph, float size) const;
  float GlyphKerning(uint32_t left, uint32_t right, float size) const;
  // A glyph index past the font's glyphs rasterises as the missing glyph.
  void RasteriseGlyphInto(uint32_t glyph, float size, Bitmap& out) const;
  // The whole font file, kept for as long as the font.
  std::string_view bytes() const { return _bytes; }
  // What the text shaper keeps for this font (made on its first use, freed with the font).
  std::shared_ptr<void>& shaperData() const { return _shaperData; }

 private:
  Font() = default;
  int GlyphOf(char32_t codepoint) const;
  int CheckedGlyph(uint32_t glyph) const;
  struct Face;
  std::string _path;
  int _index = 0;
  std::string _bytes;
  std::unique_ptr<Face> _face;
  mutable std::shared_ptr<void> _shaperData;
};

// Rasterised glyphs packed into one 8-bit coverage image. The drawing backend
// uploads it when `version()` changed since its last upload.
class GlyphAtlas {
 public:
  int width() const { return _width; }
  int height() const { return _height; }
  const std::vector<uint8_t>& coverage() const { return _coverage; }
  uint32_t version() const { return _version; }
  // Where a glyph bitmap of this size goes; false when the atlas is full.
  bool Allocate(int w, int h, int& outX, int& outY);
  void Blit(int x, int y, const Font::Bitmap& bitmap);
  void Clear();

 private:
  // The image is made on the first glyph, so runs that only measure pay nothing.
  int _width = 2048, _height = 2048;
  std::vector<uint8_t> _coverage;
  uint32_t _version = 1;
  int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;  // one pixel of padding around glyphs
};

// How a run of text looks. `family` names a family of the font map ("" is the
// default family); sizes are in design pixels.
struct TextStyle {
  float size = 24.0f;
  Color color = Color::White();
  std::string family;
  bool bold = false;
  float letterSpacing = 0.0f;
};

// One positioned glyph of laid-out text: where it goes (design pixels, y down)
// and where it is in the glyph atlas (uv in 0..1).
struct GlyphQuad {
  Rect rect;
  Rect uv;
  char32_t codepoint = 0;  // the first character of the text the glyph shows
};

// The process-wide font map: families made of a chain of font files, tried in
// order for each character. The default family is any font in
// assets/Resources/Fonts/ followed by the system's fonts for Latin, Thai,
// Arabic and CJK (found through fontconfig on the desktop). A missing file is one Warning line
// naming it and the fallback; with no font at all, text is measured with a
// fixed advance and not drawn.
class Fonts {
 public:
  // --- families ---
  // Replaces a family with fonts loaded from the given files (missing ones
  // are skipped with a Warning). Returns how many loaded.
  static int SetFamily(const std::string& family, const std::vector<std::string>& files);
  static bool HasFamily(const std::string& family);
  // The font that draws this character in the family ("" = default), after
  // fallbacks; null when no font has it.
  static const Font* FontFor(char32_t codepoint, const TextStyle& style);

  // --- measuring (no rasterising) ---
  static float LineHeight(const TextStyle& style);
  static float Ascent(const TextStyle& style);
  // Width of UTF-8 text as shaped (a newline starts a new line; the widest counts).
  static float MeasureWidth(std::string_view utf8, const TextStyle& style);
  // Width and height of the text's box, lines included.
  static Vector2 Measure(std::string_view utf8, const TextStyle& style);
  // How much of the shaped width each character takes, in the text's own
  // order (a character drawn as part of another's glyph, a mark or a joined
  // letter, may take none), so text can be broken into lines as it is drawn.
  // Line breaks take none. `out` is replaced and keeps its storage.
  static void Advances(std::u32string_view text, const TextStyle& style, std::vector<float>& out);

  // --- layout (rasterises into the atlas as needed) ---
  // Glyphs of the text with the top-left of its first line at `origin`.
  // `rasterScale` is surface pixels per design pixel, so glyphs are rasterised
  // at the size they are shown (quads stay in design pixels).
  static std::vector<GlyphQuad> Layout(std::string_view utf8, const TextStyle& style, Vector2 origin,
                                       float rasterScale = 1.0f);
  // The same appended to `out`, so a caller that keeps the list lays text out
  // every frame without allocating.
  static void LayoutInto(std::string_view utf8, const TextStyle& style, Vector2 origin, float rasterScale,
                         std::vector<GlyphQuad>& out);
  static GlyphAtlas& atlas();

  // Whether a paragraph reads right to left: its first strong character is
  // of a right-to-left script (always false where text is not shaped).
  static bool IsRightToLeft(std::string_view utf8);

  // Splits UTF-8 into code points; a malformed byte becomes U+FFFD.
  static std::u32string DecodeUtf8(std::string_view utf8);
  // The same into `out` (replacing what it held), reusing its storage.
  static void DecodeUtf8(std::string_view utf8, std::u32string& out);
};

}  // namespace engine
