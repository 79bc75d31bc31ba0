#include "toolkit/TextMeasure.h"

#include <algorithm>

#include "engine/Font.h"
#include "toolkit/UIConfig.h"

namespace toolkit {

// The lead byte's high bits give the sequence length, and each continuation byte adds six bits: C3
// A9 starts as 3, then becomes (3 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1f;
      n = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0f;
      n = 3;
    } else if ((c >> 3) == 30) {
      cp = c & 0x07;
      n = 4;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // A sequence cut short by the end of the string becomes one replacement character and ends the
    // decoding; without this test the loop below would read past the end.
    if (i + n > s.size()) {
      out += U'\uFFFD';
      break;
    }
    bool bad = false;
    for (int k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (bad) {
      out += U'\uFFFD';
      // Moving on by one byte lets valid characters after a broken sequence survive: E2 41 42
      // decodes to U+FFFD, A, B.
      ++i;
      continue;
    }
    out += cp;
    i += n;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80)
      out += static_cast<char>(cp);
    else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }
  return out;
}

namespace {
engine::TextStyle ToEngine(const TextStyle& style) {
  engine::TextStyle e;
  e.size = style.size;
  e.color = style.color;
  e.bold = style.bold;
  // A font name the font map does not know falls back to the default family.
  const std::string& f = style.font.empty() ? UIConfig::defaultFont() : style.font;
  e.family = !f.empty() && engine::Fonts::HasFamily(f) ? f : std::string();
  return e;
}
}  // namespace

float GlyphAdvance(const TextStyle& style, char32_t cp) {
  engine::TextStyle e = ToEngine(style);
  if (const engine::Font* font = engine::Fonts::FontFor(cp, e)) return font->Advance(cp, e.size);
  // No font has the character: keep a box the size of a wide glyph for it.
  return style.size * 0.6f;
}

void GlyphAdvances(const TextStyle& style, std::u32string_view text, std::vector<float>& out) {
  engine::Fonts::Advances(text, ToEngine(style), out);
}

LineMetrics MeasureLine(const TextStyle& style) {
  engine::TextStyle e = ToEngine(style);
  float ascent = engine::Fonts::Ascent(e);
  float line = engine::Fonts::LineHeight(e);
  // The descent is what the line height leaves below the ascent, held at zero when the ascent is
  // larger.
  return {ascent, std::max(0.0f, line - ascent), line};
}

float MeasureText(const TextStyle& style, std::string_view utf8) {
  return engine::Fonts::MeasureWidth(utf8, ToEngine(style));
}

engine::TextStyle ToEngineStyle(const TextStyle& style) { return ToEngine(style); }

}  // namespace toolkit
