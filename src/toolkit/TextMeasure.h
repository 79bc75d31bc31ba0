#pragma once
// How wide glyphs are and how tall lines are, for laying text out. This is
// the one place that asks the font layer.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Painter.h"

namespace engine {
struct TextStyle;
}

namespace toolkit {

struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float lineHeight = 0;
};

// Horizontal advance of one code point in the style's font and size.
float GlyphAdvance(const TextStyle& style, char32_t codepoint);
// The share of the shaped text's width each code point takes (see engine::Fonts::Advances).
void GlyphAdvances(const TextStyle& style, std::u32string_view text, std::vector<float>& out);
LineMetrics MeasureLine(const TextStyle& style);
float MeasureText(const TextStyle& style, std::string_view utf8);

// The engine's style for a toolkit style (font names the font map lacks become the default family).
engine::TextStyle ToEngineStyle(const TextStyle& style);

// UTF-8 helpers shared by the text code.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace toolkit
