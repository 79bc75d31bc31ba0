#include "engine/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <memory>

#include "engine/Font.h"

namespace engine {

namespace {

// HarfBuzz's view of one font, over the bytes the font keeps.
struct HbFont {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  HbFont() = default;
  HbFont(const HbFont&) = delete;
  HbFont& operator=(const HbFont&) = delete;
  ~HbFont() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

hb_font_t* HbFontOf(const Font& f) {
  std::shared_ptr<void>& slot = f.shaperData();
  if (!slot) {
    auto h = std::make_shared<HbFont>();
    const std::string_view bytes = f.bytes();
    h->blob =
        hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    h->face = hb_face_create(h->blob, static_cast<unsigned>(f.faceIndex()));
    h->font = hb_font_create(h->face);
    // Positions come back in font units, scaled to pixels as the font's own metrics are.
    const int upem = static_cast<int>(hb_face_get_upem(h->face));
    hb_font_set_scale(h->font, upem, upem);
    slot = h;
  }
  return static_cast<HbFont*>(slot.get())->font;
}

// A stretch of the line drawn with one font, in one direction and script.
struct Run {
  size_t start = 0, length = 0;
  const Font* font = nullptr;
  FriBidiLevel level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// Storage kept from line to line: text is shaped on the main thread, one
// line at a time, so a line that changes every frame (a timer) is shaped in
// the room the earlier ones left.
struct ShaperState {
  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<uint32_t> chars;
  std::vector<const Font*> fonts;
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiLevel> levels;
  std::vector<Run> runs;
  std::vector<size_t> order;
  ShaperState() {
    chars.reserve(256);
    fonts.reserve(256);
    types.reserve(256);
    brackets.reserve(256);
    levels.reserve(256);
    runs.reserve(32);
    order.reserve(32);
  }
  ShaperState(const ShaperState&) = delete;
  ShaperState& operator=(const ShaperState&) = delete;
  ~ShaperState() { hb_buffer_destroy(buffer); }
};

// Scratch of the process: it holds no text between calls, so it need not be
// an engine's.
ShaperState& State() {
  static ShaperState s;
  return s;
}

// Marks and joiners stay with the font of the character they belong to, so a
// Thai vowel sign is placed by the font that drew its consonant.
bool Continues(hb_unicode_funcs_t* unicode, char32_t cp) {
  if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F)) return true;
  switch (hb_unicode_general_category(unicode, cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

bool RealScript(hb_script_t s) { return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN; }

bool StartsRightToLeft(FriBidiCharType t) {
  return t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL || t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_RLO ||
         t == FRIBIDI_TYPE_RLI;
}

// Embedding levels of the line's characters; all 0 (left to right) unless
// the line holds right-to-left text, so the common case skips the bidi pass.
void Levels(ShaperState& s, size_t n) {
  s.types.resize(n);
  bool rtl = false;
  for (size_t i = 0; i < n; ++i) {
    s.types[i] = fribidi_get_bidi_type(s.chars[i]);
    rtl = rtl || StartsRightToLeft(s.types[i]);
  }
  s.levels.assign(n, 0);
  if (!rtl) return;
  s.brackets.resize(n);
  const auto len = static_cast<FriBidiStrIndex>(n);
  fribidi_get_bracket_types(s.chars.data(), len, s.types.data(), s.brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(s.types.data(), s.brackets.data(), len, &base, s.levels.data()) == 0)
    s.levels.assign(n, 0);
}

// Runs from left to right as they are shown: each maximal sequence at a level
// or above is reversed, from the highest level down to the lowest odd one.
void VisualOrder(ShaperState& s) {
  s.order.resize(s.runs.size());
  for (size_t i = 0; i < s.order.size(); ++i) s.order[i] = i;
  // Levels are small (at most 125), kept as ints here so the "none odd yet" mark is out of their range.
  int highest = 0, lowestOdd = 1000;
  for (const Run& r : s.runs) {
    highest = std::max(highest, static_cast<int>(r.level));
    if (r.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < s.order.size();) {
      if (s.runs[s.order[i]].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < s.order.size() && s.runs[s.order[j]].level >= level) ++j;
      std::reverse(s.order.begin() + static_cast<long>(i), s.order.begin() + static_cast<long>(j));
      i = j;
    }
  }
}

}  // namespace

float ShapeLine(std::u32string_view line, const TextStyle& style, const Font* fallback, std::vector<ShapedGlyph>& out) {
  out.clear();
  ShaperState& s = State();
  const size_t n = line.size();
  if (n == 0) return 0;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  s.chars.assign(line.begin(), line.end());

  // 1. A font for each character, then runs of one font, level and script.
  s.fonts.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const char32_t cp = line[i];
    const Font* f = nullptr;
    if (i > 0 && s.fonts[i - 1] && Continues(unicode, cp) && s.fonts[i - 1]->HasGlyph(cp)) f = s.fonts[i - 1];
    if (!f) f = Fonts::FontFor(cp, style);
    s.fonts[i] = f ? f : fallback;
  }
  Levels(s, n);
  s.runs.clear();
  for (size_t i = 0; i < n; ++i) {
    const hb_script_t script = hb_unicode_script(unicode, line[i]);
    Run* last = s.runs.empty() ? nullptr : &s.runs.back();
    const bool sameScript = !last || !RealScript(script) || !RealScript(last->script) || script == last->script;
    if (last && last->font == s.fonts[i] && last->level == s.levels[i] && sameScript) {
      ++last->length;
      if (!RealScript(last->script)) last->script = script;
      continue;
    }
    s.runs.push_back({i, 1, s.fonts[i], s.levels[i], script});
  }
  VisualOrder(s);

  // 2. Each run shaped, in visual order; the whole line is the context, so
  // letters join across a change of font or style as they would in one run.
  float pen = 0;
  for (size_t k : s.order) {
    const Run& run = s.runs[k];
    if (!run.font) continue;
    hb_buffer_t* buf = s.buffer;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, s.chars.data(), static_cast<int>(n), static_cast<unsigned>(run.start),
                        static_cast<int>(run.length));
    hb_buffer_set_direction(buf, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (RealScript(run.script)) hb_buffer_set_script(buf, run.script);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(HbFontOf(*run.font), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    const float scale = run.font->Scale(style.size);
    for (unsigned g = 0; g < count; ++g) {
      float advance = pos[g].x_advance * scale;
      // Letter spacing goes between characters, never between a letter and its marks.
      if (g + 1 == count || info[g + 1].cluster != info[g].cluster) advance += style.letterSpacing;
      out.push_back({run.font, info[g].codepoint, pen + pos[g].x_offset * scale, -pos[g].y_offset * scale, advance,
                     info[g].cluster});
      pen += advance;
    }
  }
  return pen;
}

bool ReadsRightToLeft(std::u32string_view text) {
  for (char32_t cp : text) {
    const FriBidiCharType t = fribidi_get_bidi_type(cp);
    if (FRIBIDI_IS_LETTER(t)) return FRIBIDI_IS_RTL(t);
  }
  return false;
}

}  // namespace engine
