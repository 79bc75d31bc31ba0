#include "engine/TextShaper.h"

#include "engine/Font.h"

// Without a shaping library the browser build draws each character's own
// glyph, kerned, from left to right: right for Latin, CJK and most Thai, and
// why the languages that need more are not offered there.
namespace engine {

float ShapeLine(std::u32string_view line, const TextStyle& style, const Font* fallback, std::vector<ShapedGlyph>& out) {
  out.clear();
  float pen = 0;
  const Font* prevFont = nullptr;
  uint32_t prev = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char32_t cp = line[i];
    const Font* f = Fonts::FontFor(cp, style);
    if (!f) f = fallback;
    if (!f) continue;
    const uint32_t glyph = f->GlyphIndex(cp);
    if (prevFont == f) pen += f->GlyphKerning(prev, glyph, style.size);
    const float advance = f->GlyphAdvance(glyph, style.size) + style.letterSpacing;
    out.push_back({f, glyph, pen, 0, advance, static_cast<uint32_t>(i)});
    pen += advance;
    prevFont = f;
    prev = glyph;
  }
  return pen;
}

bool ReadsRightToLeft(std::u32string_view) { return false; }

}  // namespace engine
