#pragma once
// Turns one line of text into positioned glyphs: a font chosen for each
// character from the style's family, then the fonts' own rules for marks,
// ligatures and joined letters, and right-to-left runs put in visual order.
// The desktop shapes with HarfBuzz and orders runs with FriBidi
// (TextShaper.cpp); the browser build places one glyph per character from
// left to right with the fonts' kerning (web/TextShaper.cpp).

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Font;
struct TextStyle;

struct ShapedGlyph {
  const Font* font = nullptr;
  uint32_t glyph = 0;
  float x = 0, y = 0;    // pen position from the line's start, in pixels at the style's size (y down)
  float advance = 0;     // how far the pen moves after it, letter spacing included
  uint32_t cluster = 0;  // index in the line of the first character the glyph shows
};

// Shapes a line (no line breaks) into `out`, replacing what it held, glyphs
// in visual order from left to right; returns the line's advance width.
// `fallback` draws characters no font of the family has. A caller that keeps
// `out` shapes every frame without allocating once it has grown.
float ShapeLine(std::u32string_view line, const TextStyle& style, const Font* fallback, std::vector<ShapedGlyph>& out);

// Whether the paragraph's first strong character is of a right-to-left script.
bool ReadsRightToLeft(std::u32string_view text);

}  // namespace engine
