// Shaped text with the system fonts: Thai marks stacked on their consonant,
// Arabic letters joined and ordered right to left, each checked against
// HarfBuzz's own output for the same font.

#include <hb.h>

#include <algorithm>
#include <cstdio>

#include "engine/Font.h"
#include "engine/TextShaper.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

struct Reference {
  std::vector<uint32_t> glyphs;
  std::vector<uint32_t> clusters;
};

// The same text shaped by HarfBuzz alone, straight from the font's file.
Reference ShapeWithHarfBuzz(const Font& font, std::u32string_view text, hb_direction_t direction) {
  hb_blob_t* blob = hb_blob_create_from_file(font.path().c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font.faceIndex()));
  hb_font_t* hbFont = hb_font_create(face);
  hb_buffer_t* buf = hb_buffer_create();
  std::vector<uint32_t> chars(text.begin(), text.end());
  hb_buffer_add_utf32(buf, chars.data(), static_cast<int>(chars.size()), 0, static_cast<int>(chars.size()));
  hb_buffer_set_direction(buf, direction);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(hbFont, buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  Reference r;
  for (unsigned i = 0; i < n; ++i) {
    r.glyphs.push_back(info[i].codepoint);
    r.clusters.push_back(info[i].cluster);
  }
  hb_buffer_destroy(buf);
  hb_font_destroy(hbFont);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return r;
}

class TextShapingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    style.size = 48;
  }
  // The font that draws a script's letter, or null (the test then skips).
  const Font* FontOf(char32_t cp) {
    const Font* f = Fonts::FontFor(cp, style);
    if (!f) std::printf("No font for U+%04X is installed\n", static_cast<unsigned>(cp));
    return f;
  }
  TextStyle style;
};

TEST_F(TextShapingTest, ThaiMarksSitAboveTheirConsonant) {
  // "ปี่ ก่": po pla with sara ii and mai ek, then ko kai with mai ek alone.
  const std::u32string text = U"\u0E1B\u0E35\u0E48 \u0E01\u0E48";
  const Font* thai = FontOf(text[0]);
  if (!thai) GTEST_SKIP() << "No Thai font (fonts-noto-core or fonts-thai-tlwg)";
  std::vector<ShapedGlyph> shaped;
  ShapeLine(text, style, thai, shaped);
  const Reference ref = ShapeWithHarfBuzz(*thai, text, HB_DIRECTION_LTR);
  ASSERT_EQ(shaped.size(), ref.glyphs.size());
  for (size_t i = 0; i < shaped.size(); ++i) EXPECT_EQ(shaped[i].glyph, ref.glyphs[i]) << i;

  // "ที่" stacks the tone mark over the vowel; "ก่" sets it down where the vowel would be.
  const std::vector<GlyphQuad> stacked = Fonts::Layout("\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88", style, {0, 0});
  const std::vector<GlyphQuad> alone = Fonts::Layout("\xE0\xB8\x81\xE0\xB9\x88", style, {0, 0});
  ASSERT_EQ(stacked.size(), 3u);
  ASSERT_EQ(alone.size(), 2u);
  const Rect base = stacked[0].rect, vowel = stacked[1].rect, tone = stacked[2].rect;
  for (const Rect& mark : {vowel, tone}) {
    EXPECT_LE(mark.yMax(), base.y + 2);
    EXPECT_GT(mark.xMax(), base.x);
    EXPECT_LT(mark.x, base.xMax());
  }
  EXPECT_LE(tone.yMax(), vowel.y + 2);
  const Rect lowBase = alone[0].rect, lowTone = alone[1].rect;
  EXPECT_LE(lowTone.yMax(), lowBase.y + 2);
  EXPECT_GT(lowTone.xMax(), lowBase.x);
  EXPECT_LT(lowTone.x, lowBase.xMax());
  EXPECT_GT(lowTone.y, tone.y + 2);
  // The marks take no room of their own.
  EXPECT_NEAR(Fonts::MeasureWidth("\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88", style),
              Fonts::MeasureWidth("\xE0\xB8\x97", style), 0.5f);
}

TEST_F(TextShapingTest, ArabicLettersJoinAndReadRightToLeft) {
  // "بيت" (house): beh, yeh, teh take their initial, medial and final forms.
  const std::u32string word = U"\u0628\u064A\u062A";
  const Font* arabic = FontOf(word[0]);
  if (!arabic) GTEST_SKIP() << "No Arabic font (fonts-noto-core or fonts-dejavu-core)";
  std::vector<ShapedGlyph> shaped;
  ShapeLine(word, style, arabic, shaped);
  const Reference ref = ShapeWithHarfBuzz(*arabic, word, HB_DIRECTION_RTL);
  ASSERT_EQ(shaped.size(), ref.glyphs.size());
  for (size_t i = 0; i < shaped.size(); ++i) {
    EXPECT_EQ(shaped[i].glyph, ref.glyphs[i]) << i;
    EXPECT_EQ(shaped[i].cluster, ref.clusters[i]) << i;
  }
  // Joined, no letter keeps the isolated form its character maps to.
  for (const ShapedGlyph& g : shaped) EXPECT_NE(g.glyph, arabic->GlyphIndex(word[g.cluster])) << g.cluster;
  // The first letter is the rightmost.
  ASSERT_EQ(shaped.size(), 3u);
  EXPECT_EQ(shaped.back().cluster, 0u);
  EXPECT_GT(shaped.back().x, shaped.front().x);
  EXPECT_TRUE(ReadsRightToLeft(word));
  EXPECT_FALSE(ReadsRightToLeft(U"12 abc \u0628"));
}

TEST_F(TextShapingTest, NumbersAndLatinInRightToLeftTextKeepTheirOwnOrder) {
  // "بيت 12 ok": the paragraph reads right to left; "12" and "ok" read left to right inside it.
  const std::u32string text = U"\u0628\u064A\u062A 12 ok";
  if (!FontOf(text[0])) GTEST_SKIP() << "No Arabic font";
  std::vector<ShapedGlyph> shaped;
  const float width = ShapeLine(text, style, Fonts::FontFor(U'a', style), shaped);
  auto xOf = [&](uint32_t cluster) {
    auto it = std::find_if(shaped.begin(), shaped.end(), [&](const ShapedGlyph& g) { return g.cluster == cluster; });
    return it == shaped.end() ? -1.0f : it->x;
  };
  // Visual order from the left: "ok", "12", the word.
  EXPECT_LT(xOf(7), xOf(8));  // o before k
  EXPECT_LT(xOf(8), xOf(4));  // "ok" left of "12"
  EXPECT_LT(xOf(4), xOf(5));  // 1 before 2
  EXPECT_LT(xOf(5), xOf(0));  // "12" left of the word
  EXPECT_GT(width, 0);
  for (size_t i = 1; i < shaped.size(); ++i) EXPECT_GE(shaped[i].x, shaped[i - 1].x - 1e-3f) << i;
}

}  // namespace
