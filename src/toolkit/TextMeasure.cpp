#include "toolkit/TextMeasure.h"

#include "toolkit/UIConfig.h"

namespace toolkit {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
    else { out += U'\uFFFD'; ++i; continue; }
    if (i + n > s.size()) { out += U'\uFFFD'; break; }
    bool bad = false;
    for (int k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) { bad = true; break; }
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (bad) { out += U'\uFFFD'; ++i; continue; }
    out += cp;
    i += n;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3f)); }
    else if (cp < 0x10000) {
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

// Until the font layer is linked in, glyphs get a fixed advance: half the
// size for narrow scripts and the full size for wide (CJK, Hangul) ones.
float GlyphAdvance(const TextStyle& style, char32_t cp) {
  bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
              (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60);
  float a = wide ? style.size : style.size * 0.5f;
  return style.bold ? a * 1.05f : a;
}

LineMetrics MeasureLine(const TextStyle& style) {
  return {style.size * 0.8f, style.size * 0.2f, style.size * 1.2f};
}

float MeasureText(const TextStyle& style, std::string_view utf8) {
  float w = 0;
  for (char32_t cp : DecodeUtf8(utf8)) w += GlyphAdvance(style, cp);
  return w;
}

}  // namespace toolkit
