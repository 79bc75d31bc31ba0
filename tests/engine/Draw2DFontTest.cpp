// Recording of 2D drawing (clips, frames, the design-to-surface fit) and text
// measuring and layout with the system fonts.

#include <fstream>

#include "engine/Draw2D.h"
#include "engine/FileUtil.h"
#include "engine/Font.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

using Draw2DTest = EngineTest;

TEST_F(Draw2DTest, ClipsNestByIntersectionAndRecordStartsAfreshEachFrame) {
  // Begins a new frame, so the counts below cover only what this test draws.
  Step();
  Draw2D::PushClip({0, 0, 100, 100});
  // Meets the outer clip in x and y from 50 to 100, hence the recorded 50 by 50 rectangle.
  Draw2D::PushClip({50, 50, 100, 100});
  Draw2D::Rectangle({60, 60, 10, 10}, Color(1, 0, 0, 1));
  Draw2D::PopClip();
  Draw2D::Rectangle({0, 0, 10, 10}, Color(0, 1, 0, 1));
  Draw2D::PopClip();
  Draw2D::Rectangle({0, 0, 10, 10}, Color(0, 0, 0, 0));  // invisible: not recorded
  Draw2D::PushClip({500, 500, 10, 10});
  Draw2D::PushClip({0, 0, 10, 10});  // disjoint: nothing inside can show
  Draw2D::Rectangle({0, 0, 10, 10}, Color::White());
  Draw2D::PopClip();
  Draw2D::PopClip();

  const auto& cmds = Draw2D::commands();
  // Four rectangles were drawn; the one with zero alpha and the one under an empty clip leave no
  // command.
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].clip, Rect(50, 50, 50, 50));
  EXPECT_EQ(cmds[1].clip, Rect(0, 0, 100, 100));
  // The corner opposite the origin: 60 + 10 on both axes.
  EXPECT_EQ(cmds[0].corners[2], Vector2(70, 70));
  EXPECT_EQ(cmds[0].texture, nullptr);

  LogCapture log;
  // The pushes above are all popped, so this finds the stack empty: it warns and changes nothing.
  Draw2D::PopClip();
  EXPECT_TRUE(log.Contains("Draw2D::PopClip(): no clip rectangle to pop", LogLevel::Warning));

  Step();
  EXPECT_TRUE(Draw2D::commands().empty());
  Draw2D::Text({10, 10}, "Hi", TextStyle{});
  ASSERT_EQ(Draw2D::commands().size(), 1u);
  EXPECT_EQ(Draw2D::commands()[0].kind, Draw2DKind::Text);
}

TEST_F(Draw2DTest, TrianglesWithABadIndexAreRefused) {
  const Draw2DVertex v[3] = {{{0, 0}}, {{10, 0}}, {{0, 10}}};
  // Three vertices allow indices 0 to 2, so 3 is just past the end.
  const uint32_t good[3] = {0, 1, 2}, bad[3] = {0, 1, 3};
  LogCapture log;
  Draw2D::Triangles(v, bad, Draw2DImage::None);
  EXPECT_TRUE(Draw2D::commands().empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  Draw2D::Triangles(v, good, Draw2DImage::None);
  Draw2D::Triangles(v, good, Draw2DImage::GuiFontAtlas);
  ASSERT_EQ(Draw2D::commands().size(), 2u);
  // The second accepted call starts right after the first one's three vertices, so the refused
  // call added none. Indices count from their own call's first vertex.
  EXPECT_EQ(Draw2D::commands()[1].firstVertex, 3u);
  EXPECT_EQ(Draw2D::vertices().size(), 6u);
}

TEST_F(Draw2DTest, DesignFitsTheSurfaceCentredAndMapsScreenPoints) {
  struct Case {
    int w, h;
    float scale;
    Vector2 offset;
  };
  // The scale is the smaller of width / 720 and height / 1280, and the space left over is halved.
  // For 360x1280 that is min(0.5, 1) = 0.5; the design is then 640 high, leaving (1280 - 640) / 2
  // = 320 above and below.
  for (const Case& c : {Case{720, 1280, 1.0f, {0, 0}}, Case{1440, 1280, 1.0f, {360, 0}},
                        Case{360, 1280, 0.5f, {0, 320}}, Case{1080, 1920, 1.5f, {0, 0}}}) {
    Draw2D::SetSurfaceSize(c.w, c.h);
    EXPECT_FLOAT_EQ(Draw2D::contentScale(), c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(Draw2D::designOffset(), c.offset) << c.w << "x" << c.h;
    // The design's top-left corner is at the surface's offset, counted from the bottom in screen terms.
    const Vector2 screen = Draw2D::ScreenFromDesign({0, 0});
    // Screen y grows upwards while design y grows downwards: for 360x1280 the design's top edge is
    // at 1280 - 320 = 960.
    EXPECT_FLOAT_EQ(screen.y, c.h - c.offset.y);
    const Vector2 back = Draw2D::DesignFromScreen(Draw2D::ScreenFromDesign({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
  }
}

TextStyle Sized(float size) {
  TextStyle s;
  s.size = size;
  return s;
}

class FontTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!Fonts::FontFor(U'A', TextStyle{})) GTEST_SKIP() << "No Latin system font is installed (fonts-dejavu-core)";
  }
};

TEST_F(FontTest, MeasuringScalesWithSizeAndCountsLines) {
  TextStyle small = Sized(20);
  TextStyle big = Sized(40);
  const float w20 = Fonts::MeasureWidth("Hello world", small);
  const float w40 = Fonts::MeasureWidth("Hello world", big);
  EXPECT_GT(w20, 50);
  // A whole pixel of slack, as glyph widths need not scale exactly with the size.
  EXPECT_NEAR(w40, 2 * w20, 1.0);
  EXPECT_LT(Fonts::MeasureWidth("iii", small), Fonts::MeasureWidth("WWW", small));
  const Vector2 two = Fonts::Measure("Hello\nHello world", small);
  // The box is as wide as its longest line, here the second.
  EXPECT_FLOAT_EQ(two.x, w20);
  EXPECT_FLOAT_EQ(two.y, 2 * Fonts::LineHeight(small));
  TextStyle spaced = small;
  spaced.letterSpacing = 2;
  // Four letters at 2 each make 8, so the space after the last letter counts as well.
  EXPECT_NEAR(Fonts::MeasureWidth("abcd", spaced), Fonts::MeasureWidth("abcd", small) + 8, 1e-3);
  // Empty text has no height either, not that of one line.
  EXPECT_EQ(Fonts::Measure("", small), Vector2(0, 0));
}

TEST_F(FontTest, OtherScriptsFallBackToFontsThatHaveThem) {
  const TextStyle style;
  const Font* latin = Fonts::FontFor(U'A', style);
  for (char32_t cp : {U'\u0E01' /* Thai ko kai */, U'\u4E2D' /* CJK "middle" */}) {
    const Font* f = Fonts::FontFor(cp, style);
    // A missing font skips only its own script, so the other is still checked.
    if (!f) {
      std::printf("No font for U+%04X is installed; skipping that script\n", static_cast<unsigned>(cp));
      continue;
    }
    EXPECT_NE(f, latin);
    EXPECT_TRUE(f->HasGlyph(cp));
  }
  // Runs even if the loop found no CJK font, so such text must still take up some width.
  EXPECT_GT(Fonts::MeasureWidth("\xE4\xB8\xAD\xE6\x96\x87", style), 0);  // "中文"
}

TEST_F(FontTest, LayoutPlacesGlyphsInsideTheMeasuredBoxAndFillsTheAtlas) {
  const TextStyle style = Sized(32);
  // Read before the layout, so that new glyphs show as a higher version.
  const uint32_t before = Fonts::atlas().version();
  const auto quads = Fonts::Layout("Ag y", style, {100, 200});
  ASSERT_EQ(quads.size(), 3u);  // the space has no bitmap
  const Vector2 box = Fonts::Measure("Ag y", style);
  for (const auto& q : quads) {
    // The few pixels of slack here and below allow for glyph edges that reach slightly past the
    // measured box.
    EXPECT_GE(q.rect.x, 100 - 2);
    EXPECT_LE(q.rect.xMax(), 100 + box.x + 2);
    EXPECT_GE(q.rect.y, 200 - 1);
    EXPECT_LE(q.rect.yMax(), 200 + box.y + 1);
    EXPECT_GT(q.uv.width, 0);
  }
  EXPECT_LT(quads[0].rect.x, quads[1].rect.x);
  EXPECT_GT(Fonts::atlas().version(), before);
  // A glyph's pixels land where its uv says.
  const auto& a = Fonts::atlas();
  const auto& q = quads[0];
  int covered = 0;
  // Scales the uv fractions back to atlas pixels and counts those more than half covered. Too few
  // would mean that the uv points at an empty part of the atlas.
  for (int y = static_cast<int>(q.uv.y * a.height()); y < static_cast<int>(q.uv.yMax() * a.height()); ++y)
    for (int x = static_cast<int>(q.uv.x * a.width()); x < static_cast<int>(q.uv.xMax() * a.width()); ++x)
      covered += a.coverage()[static_cast<size_t>(y) * a.width() + x] > 128;
  EXPECT_GT(covered, 20);
  // Laid out again, the cached glyphs leave the atlas alone; at twice the raster scale the quads keep their size.
  const uint32_t cached = Fonts::atlas().version();
  EXPECT_EQ(Fonts::Layout("Ag y", style, {100, 200}).size(), 3u);
  EXPECT_EQ(Fonts::atlas().version(), cached);
  // The scale makes the bitmap finer, not the quad larger, so the width matches the first layout's
  // "A".
  const auto sharp = Fonts::Layout("A", style, {100, 200}, 2.0f);
  EXPECT_NEAR(sharp[0].rect.width, quads[0].rect.width, 1.0);
}

TEST_F(FontTest, MissingFontFilesAreReportedAndFamiliesFallBack) {
  const TextStyle plain = Sized(20);
  const Font* latin = Fonts::FontFor(U'A', plain);
  LogCapture log;
  EXPECT_EQ(Fonts::SetFamily("title", {"/nonexistent/Title.ttf", latin->path()}), 1);
  EXPECT_TRUE(log.Contains("Font file \"/nonexistent/Title.ttf\" could not be read", LogLevel::Warning));
  TextStyle title = plain;
  title.family = "title";
  EXPECT_FLOAT_EQ(Fonts::MeasureWidth("Hello", title), Fonts::MeasureWidth("Hello", plain));
  // A family nobody made draws with the default one.
  TextStyle unknown = plain;
  unknown.family = "no such family";
  EXPECT_EQ(Fonts::FontFor(U'A', unknown), latin);
  // A family none of whose fonts load draws with the default fonts.
  EXPECT_EQ(Fonts::SetFamily("empty", {"/nonexistent/Empty.ttf"}), 0);
  EXPECT_TRUE(
      log.Contains("Font family \"empty\" has no font that loads: it draws with the default fonts", LogLevel::Warning));
  TextStyle empty = plain;
  empty.family = "empty";
  EXPECT_FLOAT_EQ(Fonts::MeasureWidth("abcd", empty), Fonts::MeasureWidth("abcd", plain));
  EXPECT_EQ(Fonts::Layout("abcd", empty, {0, 0}).size(), 4u);
}

// Damaged copies of a real font: each is refused with its path named, and a
// family that lists it draws with its next font.
TEST_F(FontTest, DamagedFontFilesAreRefusedAndTheNextFontOfTheFamilyIsUsed) {
  const Font* latin = Fonts::FontFor(U'A', Sized(20));
  std::string good;
  ASSERT_TRUE(ReadWholeFile(latin->path(), good));
  auto u16 = [](const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
  };
  auto u32 = [&](const std::string& b, size_t at) { return u16(b, at) << 16 | u16(b, at + 2); };
  auto put16 = [](std::string& b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
  };
  auto put32 = [&](std::string& b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xffff);
  };
  // The directory record of a table, and where the table starts.
  auto record = [&](const std::string& tag) {
    for (size_t i = 0, n = u16(good, 4); i < n; ++i)
      if (good.compare(12 + i * 16, 4, tag) == 0) return 12 + i * 16;
    ADD_FAILURE() << "the test font has no " << tag << " table";
    return size_t{0};
  };
  auto table = [&](const std::string& tag) { return u32(good, record(tag) + 8); };
  const std::string lastTable = [&] {
    std::string last;
    uint32_t end = 0;
    for (size_t i = 0, n = u16(good, 4); i < n; ++i)
      if (u32(good, 12 + i * 16 + 8) + u32(good, 12 + i * 16 + 12) > end) {
        end = u32(good, 12 + i * 16 + 8) + u32(good, 12 + i * 16 + 12);
        last = good.substr(12 + i * 16, 4);
      }
    return last;
  }();

  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  auto edited = [&](auto edit) {
    std::string b = good;
    edit(b);
    return b;
  };
  const Case cases[] = {
      {"empty", "", "the file is shorter than a font header"},
      {"header", good.substr(0, 11), "the file is shorter than a font header"},
      {"directory", good.substr(0, 40), "its table directory is cut short"},
      {"half", good.substr(0, good.size() / 2), "runs past the end of the file"},
      {"last-byte", good.substr(0, good.size() - 1), "table \"" + lastTable + "\" runs past the end of the file"},
      {"table-offset", edited([&](std::string& b) { put32(b, record("glyf") + 8, 0xfffffff0u); }),
       "table \"glyf\" runs past the end of the file"},
      {"metrics-count", edited([&](std::string& b) { put16(b, table("hhea") + 34, 0xffff); }),
       "its \"hmtx\" table is shorter than its glyph count needs"},
      {"glyph-count", edited([&](std::string& b) { put16(b, table("maxp") + 4, 0xffff); }),
       "is shorter than its glyph count needs"},
      {"cmap-offset", edited([&](std::string& b) { put32(b, table("cmap") + 4 + 4, 0xffffff00u); }),
       "a \"cmap\" subtable lies outside its table"},
      {"glyf-short", edited([&](std::string& b) { put32(b, record("glyf") + 12, 10); }),
       "its \"loca\" table points outside the \"glyf\" table"},
      {"collection", std::string("ttcf\0\1\0\0\x40\0\0\0\0\0\0\0", 16),
       "its list of faces runs past the end of the file"},
  };
  TempDir dir;
  LogCapture log;
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/" + c.name + ".ttf";
    {
      std::ofstream out(path, std::ios::binary);
      out << c.bytes;
    }
    EXPECT_EQ(Font::LoadFile(path), nullptr) << c.name;
    EXPECT_TRUE(log.Contains("Font file \"" + path + "\" is damaged and is not used: ", LogLevel::Warning)) << c.name;
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Warning)) << c.name << ": " << c.reason;
    EXPECT_EQ(Fonts::SetFamily("title", {path, latin->path()}), 1) << c.name;
    TextStyle title = Sized(20);
    title.family = "title";
    ASSERT_NE(Fonts::FontFor(U'A', title), nullptr) << c.name;
    EXPECT_EQ(Fonts::FontFor(U'A', title)->path(), latin->path()) << c.name;
  }
  // The untouched font still loads and draws.
  const auto whole = Font::LoadFile(latin->path());
  ASSERT_NE(whole, nullptr);
  EXPECT_GT(whole->Rasterise(U'A', 24).coverage.size(), 0u);
}

// A sequence cut short gives one replacement. C0 can't start a sequence, so it and the stray AF
// give one each, and the three bytes of an encoded surrogate give three. Decoding picks up again
// right after a bad byte, so the z after FF survives.
TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  for (const Case& c :
       {Case{"abc", U"abc"}, Case{"\xC3\xA9", U"\u00E9"}, Case{"\xE0\xB8\x81", U"\u0E01"},
        Case{"\xF0\x9F\x98\x80", U"\U0001F600"}, Case{"\xC3", U"\uFFFD"}, Case{"\xC0\xAF", U"\uFFFD\uFFFD"},
        Case{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, Case{"a\xFFz", U"a\uFFFDz"}}) {
    EXPECT_EQ(Fonts::DecodeUtf8(c.in), c.out) << c.in;
  }
}

}  // namespace
