#include "engine/Font.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/FileUtil.h"
#include "engine/FontFinder.h"
#include "engine/Log.h"
#include "engine/Pmr.h"
#include "engine/TextShaper.h"

// The implementation comes from Debian's stb library, which ImGui uses too.
#include <stb/stb_truetype.h>

namespace engine {

// --- Font ------------------------------------------------------------------

struct Font::Face {
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  int numGlyphs = 0;
};

Font::~Font() = default;

namespace {

// The font reader trusts every offset and count in the file, so a file is
// checked before it is handed over: the collection header, the table
// directory, and each table the reader walks must lie inside the file, and
// the counts that index those tables must fit them. Each check returns what
// is wrong, or "" when the font may be read.
class FontCheck {
 public:
  explicit FontCheck(std::string_view bytes) : _b(bytes) {}

  // Byte offset of face `index` of a font or collection file, or a reason.
  std::string FaceOffset(int index, uint32_t& offset) const {
    if (_b.size() < 12) return "the file is shorter than a font header";
    if (_b.substr(0, 4) != "ttcf") {
      offset = 0;
      return index == 0 ? "" : fmt::format("it holds one face, not face {}", index);
    }
    const uint32_t count = U32(8);
    if (12 + uint64_t{count} * 4 > _b.size()) return "its list of faces runs past the end of the file";
    if (index < 0 || static_cast<uint32_t>(index) >= count) return fmt::format("it holds no face {}", index);
    offset = U32(12 + uint64_t{static_cast<uint32_t>(index)} * 4);
    return "";
  }

  // The tables of the face at `face`, against the file's length.
  std::string Face(uint32_t face) {
    if (uint64_t{face} + 12 > _b.size()) return "the face's header lies past the end of the file";
    const uint32_t numTables = U16(face + 4);
    if (uint64_t{face} + 12 + uint64_t{numTables} * 16 > _b.size()) return "its table directory is cut short";
    for (uint32_t i = 0; i < numTables; ++i) {
      const uint64_t rec = uint64_t{face} + 12 + uint64_t{i} * 16;
      const std::string tag(_b.substr(rec, 4));
      const uint32_t at = U32(rec + 8), len = U32(rec + 12);
      if (uint64_t{at} + len > _b.size())
        return fmt::format("table \"{}\" runs past the end of the file", Printable(tag));
      // The reader takes the first table of a name.
      _tables.try_emplace(tag, Table{at, len});
    }
    for (const char* tag : {"cmap", "head", "hhea", "hmtx"})
      if (!_tables.count(tag)) return fmt::format("it has no \"{}\" table", tag);
    if (std::string e = Sized("head", 54); !e.empty()) return e;
    if (std::string e = Sized("hhea", 36); !e.empty()) return e;
    uint32_t numGlyphs = 0xffff;  // what the reader assumes without a "maxp" table
    if (_tables.count("maxp")) {
      if (std::string e = Sized("maxp", 6); !e.empty()) return e;
      numGlyphs = U16(_tables["maxp"].at + 4);
    }
    _numGlyphs = numGlyphs;
    const Table hhea = _tables["hhea"];
    const uint32_t longMetrics = U16(hhea.at + 34);
    if (longMetrics == 0) return "its \"hhea\" table lists no glyph metrics";
    const uint64_t metricsNeed =
        uint64_t{longMetrics} * 4 + 2 * uint64_t{numGlyphs > longMetrics ? numGlyphs - longMetrics : 0};
    if (metricsNeed > _tables["hmtx"].len) return "its \"hmtx\" table is shorter than its glyph count needs";
    if (std::string e = Cmap(); !e.empty()) return e;
    if (_tables.count("glyf")) {
      if (std::string e = Loca(numGlyphs); !e.empty()) return e;
    } else if (!_tables.count("CFF ")) {
      return "it has neither a \"glyf\" nor a \"CFF \" table";
    }
    if (_tables.count("kern")) return Kern();
    return "";
  }

  int numGlyphs() const { return static_cast<int>(_numGlyphs); }

 private:
  struct Table {
    uint32_t at = 0, len = 0;
  };

  uint32_t U16(uint64_t at) const {
    return (static_cast<uint32_t>(static_cast<uint8_t>(_b[at])) << 8) | static_cast<uint8_t>(_b[at + 1]);
  }
  uint32_t U32(uint64_t at) const { return (U16(at) << 16) | U16(at + 2); }
  static std::string Printable(const std::string& tag) {
    std::string out = tag;
    for (char& c : out)
      if (c < 0x20 || c > 0x7e) c = '?';
    return out;
  }
  std::string Sized(const char* tag, uint32_t need) {
    if (_tables[tag].len < need) return fmt::format("its \"{}\" table is cut short", tag);
    return "";
  }

  // Every encoding record, and the arrays of the subtable it points at,
  // inside the table. The subtables' own length fields are not trusted:
  // fonts in use get them wrong (a 16-bit length wraps), so the counts are
  // held to the table's end instead.
  std::string Cmap() {
    const Table t = _tables["cmap"];
    if (t.len < 4) return "its \"cmap\" table is cut short";
    const uint32_t n = U16(t.at + 2);
    if (4 + uint64_t{n} * 8 > t.len) return "its \"cmap\" table is cut short";
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t sub = U32(t.at + 4 + uint64_t{i} * 8 + 4);
      if (sub + 4 > t.len) return "a \"cmap\" subtable lies outside its table";
      const uint64_t at = t.at + sub, left = t.len - sub;
      uint64_t need = 0;
      switch (U16(at)) {
        case 0:
          need = 6 + 256;
          break;
        case 4:
          need = left < 14 ? 14 : 16 + uint64_t{U16(at + 6)} * 4;
          break;
        case 6:
          need = left < 10 ? 10 : 10 + uint64_t{U16(at + 8)} * 2;
          break;
        case 12:
        case 13:
          need = left < 16 ? 16 : 16 + uint64_t{U32(at + 12)} * 12;
          break;
        default:
          continue;  // formats the reader does not use
      }
      if (need > left) return "a \"cmap\" subtable runs past the end of its table";
    }
    return "";
  }

  // One offset per glyph and one more, each inside "glyf".
  std::string Loca(uint32_t numGlyphs) {
    if (!_tables.count("loca")) return "it has a \"glyf\" table but no \"loca\" table";
    const Table loca = _tables["loca"], glyf = _tables["glyf"];
    const bool longOffsets = U16(_tables["head"].at + 50) != 0;
    const uint64_t entry = longOffsets ? 4 : 2;
    if ((uint64_t{numGlyphs} + 1) * entry > loca.len) return "its \"loca\" table is shorter than its glyph count needs";
    for (uint64_t g = 0; g <= numGlyphs; ++g) {
      const uint64_t off = longOffsets ? U32(loca.at + g * 4) : uint64_t{U16(loca.at + g * 2)} * 2;
      if (off > glyf.len) return "its \"loca\" table points outside the \"glyf\" table";
    }
    return "";
  }

  // The first kerning subtable, the only one the reader uses.
  std::string Kern() {
    const Table t = _tables["kern"];
    if (t.len < 4 || U16(t.at + 2) == 0) return "";
    if (t.len < 18) return "its \"kern\" table is cut short";
    if (18 + uint64_t{U16(t.at + 10)} * 6 > t.len) return "its \"kern\" table is shorter than its pair count needs";
    return "";
  }

  std::string_view _b;
  std::map<std::string, Table> _tables;
  uint32_t _numGlyphs = 0;
};

}  // namespace

std::shared_ptr<Font> Font::LoadFile(const std::string& path, int index) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    Log::Warning(fmt::format("Font file \"{}\" could not be read", path));
    return nullptr;
  }
  FontCheck check(bytes);
  uint32_t offset = 0;
  std::string damage = check.FaceOffset(index, offset);
  if (damage.empty()) damage = check.Face(offset);
  if (!damage.empty()) {
    Log::Warning(fmt::format("Font file \"{}\" is damaged and is not used: {}", path, damage));
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());  // the constructor is private to keep fonts shared
  font->_path = path;
  font->_index = index;
  font->_bytes = std::move(bytes);
  font->_face = std::make_unique<Face>();
  font->_face->numGlyphs = check.numGlyphs();
  const auto* data = reinterpret_cast<const unsigned char*>(font->_bytes.data());
  if (!stbtt_InitFont(&font->_face->info, data, static_cast<int>(offset))) {
    Log::Warning(fmt::format("Font file \"{}\" is not a font this engine can read", path));
    return nullptr;
  }
  stbtt_GetFontVMetrics(&font->_face->info, &font->_face->ascent, &font->_face->descent, &font->_face->lineGap);
  return font;
}

// The glyph a character maps to, or 0 (the missing glyph) for a character the
// font lacks or an index past the font's glyphs, which no table covers.
int Font::GlyphOf(char32_t cp) const {
  const int g = stbtt_FindGlyphIndex(&_face->info, static_cast<int>(cp));
  return g > 0 && g < _face->numGlyphs ? g : 0;
}

bool Font::HasGlyph(char32_t cp) const { return GlyphOf(cp) != 0; }

// Sizes are the height from the highest ascender to the lowest descender, so a
// line box of `size` pixels holds any glyph of the font.
static float ScaleFor(const stbtt_fontinfo& info, float size) { return stbtt_ScaleForPixelHeight(&info, size); }

// With ascent 900, descent -300 and size 24 the scale is 24 / 1200 = 0.02, which puts the ascent
// at 18 and the descent at -6.
float Font::Ascent(float size) const { return _face->ascent * ScaleFor(_face->info, size); }
float Font::Descent(float size) const { return _face->descent * ScaleFor(_face->info, size); }
float Font::LineGap(float size) const { return _face->lineGap * ScaleFor(_face->info, size); }

float Font::Advance(char32_t cp, float size) const { return GlyphAdvance(static_cast<uint32_t>(GlyphOf(cp)), size); }

float Font::Kerning(char32_t left, char32_t right, float size) const {
  return GlyphKerning(static_cast<uint32_t>(GlyphOf(left)), static_cast<uint32_t>(GlyphOf(right)), size);
}

Font::Bitmap Font::Rasterise(char32_t cp, float size) const {
  Bitmap b;
  RasteriseInto(cp, size, b);
  return b;
}

void Font::RasteriseInto(char32_t cp, float size, Bitmap& b) const {
  RasteriseGlyphInto(static_cast<uint32_t>(GlyphOf(cp)), size, b);
}

uint32_t Font::GlyphIndex(char32_t cp) const { return static_cast<uint32_t>(GlyphOf(cp)); }

float Font::Scale(float size) const { return ScaleFor(_face->info, size); }

// Glyph indices come from the shaper as well as from the character map; one
// the font does not have reads as the missing glyph, as the checks above
// only vouch for indices below the glyph count.
int Font::CheckedGlyph(uint32_t glyph) const {
  return glyph < static_cast<uint32_t>(_face->numGlyphs) ? static_cast<int>(glyph) : 0;
}

float Font::GlyphAdvance(uint32_t glyph, float size) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&_face->info, CheckedGlyph(glyph), &advance, &bearing);
  return advance * ScaleFor(_face->info, size);
}

float Font::GlyphKerning(uint32_t left, uint32_t right, float size) const {
  return stbtt_GetGlyphKernAdvance(&_face->info, CheckedGlyph(left), CheckedGlyph(right)) * ScaleFor(_face->info, size);
}

void Font::RasteriseGlyphInto(uint32_t glyphIndex, float size, Bitmap& b) const {
  const float scale = ScaleFor(_face->info, size);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const int glyph = CheckedGlyph(glyphIndex);
  stbtt_GetGlyphBitmapBox(&_face->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  b.width = std::max(0, x1 - x0);
  b.height = std::max(0, y1 - y0);
  b.offsetX = x0;
  b.offsetY = y0;
  b.coverage.clear();
  if (b.width == 0 || b.height == 0) return;
  b.coverage.assign(static_cast<size_t>(b.width) * b.height, 0);
  stbtt_MakeGlyphBitmap(&_face->info, b.coverage.data(), b.width, b.height, b.width, scale, scale, glyph);
}

// --- GlyphAtlas ----------------------------------------------------------------

bool GlyphAtlas::Allocate(int w, int h, int& outX, int& outY) {
  if (_coverage.empty()) _coverage.assign(static_cast<size_t>(_width) * _height, 0);
  // Glyphs fill shelves from left to right, each shelf as tall as its tallest glyph. A free pixel
  // around each glyph keeps linear filtering from picking up its neighbours, hence w + 2 for a
  // glyph alone in a row.
  if (w + 2 > _width || h + 2 > _height) return false;
  // At width 2048, glyphs 100 wide start at 1, 102 and so on. The twentieth starts at 1920 and
  // moves the shelf to 2021; 2021 + 101 exceeds 2048, so the next one opens a new shelf.
  if (_shelfX + w + 1 > _width) {
    _shelfY += _shelfHeight + 1;
    _shelfX = 1;
    _shelfHeight = 0;
  }
  if (_shelfY + h + 1 > _height) return false;
  outX = _shelfX;
  outY = _shelfY;
  _shelfX += w + 1;
  _shelfHeight = std::max(_shelfHeight, h);
  return true;
}

// The position must come from Allocate for the same size, which keeps every row inside the image.
// The new version tells the backend to upload again.
void GlyphAtlas::Blit(int x, int y, const Font::Bitmap& bitmap) {
  for (int row = 0; row < bitmap.height; ++row)
    std::memcpy(&_coverage[static_cast<size_t>(y + row) * _width + x],
                &bitmap.coverage[static_cast<size_t>(row) * bitmap.width], static_cast<size_t>(bitmap.width));
  ++_version;
}

void GlyphAtlas::Clear() {
  std::fill(_coverage.begin(), _coverage.end(), uint8_t{0});
  _shelfX = _shelfY = 1;
  _shelfHeight = 0;
  ++_version;
}

// --- Fonts -------------------------------------------------------------------

namespace {

struct FaceEntry {
  std::string path;
  int index = 0;
  std::shared_ptr<Font> font;
  // Tells a font not yet opened from one that failed, so a bad file is read and warned about once
  // per entry.
  bool tried = false;
};

struct Family {
  std::vector<FaceEntry> faces;
};

struct GlyphKey {
  const Font* font;
  uint32_t glyph;
  int pixelSize;
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    return std::hash<const void*>()(k.font) ^ (static_cast<size_t>(k.glyph) * 2654435761u) ^
           (static_cast<size_t>(k.pixelSize) << (sizeof(size_t) * 8 - 24));
  }
};
struct CachedGlyph {
  int x = 0, y = 0, w = 0, h = 0, offsetX = 0, offsetY = 0;
};

// Room made with the glyph cache for this many entries, so a glyph first
// shown mid-race (a new digit) is entered without asking the heap.
constexpr size_t kGlyphRoom = 2048;
// And room for the coverage of a glyph this large while it is rasterised.
constexpr size_t kGlyphRasterRoom = 128 * 128;

struct FontState {
  std::map<std::string, Family> families;
  bool defaultBuilt = false;
  bool warnedNoFont = false;
  GlyphAtlas atlas;
  // Cache entries come from a block made with it; entries dropped when the
  // atlas starts again serve the next ones.
  pmr::monotonic_buffer_resource glyphBlock{kGlyphRoom * 64};
  pmr::unsynchronized_pool_resource glyphPool{&glyphBlock};
  pmr::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> glyphs{kGlyphRoom, &glyphPool};
  Font::Bitmap raster;      // the glyph being rasterised, kept between calls
  std::u32string decoded;   // the text being laid out, kept between calls
  std::u32string measured;  // the text being measured
  std::u32string line;      // the line being shaped
  std::vector<ShapedGlyph> shaped;
};

// The font families, the glyph atlas and cache, and the text being laid
// out, in the engine's context.
FontState& S() { return Context::Current().Get<FontState>(); }

// The scripts the default family covers, in the order they are tried, and
// the Debian packages that bring a font for each.
struct ScriptFonts {
  FontScript script;
  const char* name;
  const char* package;
};

constexpr ScriptFonts kSystemScripts[] = {
    {FontScript::Latin, "Latin", "fonts-dejavu-core or fonts-noto-core"},
    {FontScript::Thai, "Thai", "fonts-noto-core or fonts-thai-tlwg"},
    {FontScript::Arabic, "Arabic", "fonts-noto-core or fonts-dejavu-core"},
    {FontScript::Cjk, "CJK", "fonts-noto-cjk"},
};

std::vector<FaceEntry> BundledFonts() {
  std::vector<FaceEntry> out;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(Application::assetsPath()) / "Resources" / "Fonts";
  if (!std::filesystem::is_directory(dir, ec)) return out;
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const auto ext = e.path().extension().string();
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") files.push_back(e.path().string());
  }
  // Directory order is unspecified, so sorting keeps the fallback order the same from run to run.
  std::sort(files.begin(), files.end());
  for (auto& f : files) out.push_back({f, 0, nullptr, false});
  return out;
}

void BuildDefaultFamilies() {
  FontState& s = S();
  if (s.defaultBuilt) return;
  s.defaultBuilt = true;
  for (bool bold : {false, true}) {
    const std::string name = bold ? "bold" : "";
    if (s.families.count(name)) continue;
    Family fam;
    // Fonts shipped with the game come first, so the game chooses its own look.
    if (!bold) fam.faces = BundledFonts();
    for (const ScriptFonts& script : kSystemScripts) {
      std::optional<FontFile> file = FindSystemFont(script.script, bold);
      // One file may serve several scripts; it is listed once.
      const bool listed = file && std::any_of(fam.faces.begin(), fam.faces.end(), [&](const FaceEntry& e) {
                            return e.path == file->path && e.index == file->index;
                          });
      if (file && !listed) fam.faces.push_back({file->path, file->index, nullptr, false});
      if (!file && !bold)
        Log::Warning(
            fmt::format("No {} font found (install {}): {} characters are drawn with the next font that has "
                        "them, or not at all",
                        script.name, script.package, script.name));
    }
    // Bold falls back to the regular faces for anything it lacks.
    if (bold && s.families.count(""))
      for (auto& f : s.families[""].faces) fam.faces.push_back({f.path, f.index, nullptr, false});
    s.families[name] = std::move(fam);
  }
}

const Font* LoadEntry(FaceEntry& e) {
  if (!e.tried) {
    e.tried = true;
    e.font = Font::LoadFile(e.path, e.index);
  }
  return e.font.get();
}

bool HasUsableFace(Family& fam) {
  for (auto& e : fam.faces)
    if (LoadEntry(e)) return true;
  return false;
}

// The family a style names; an unknown family, or one none of whose fonts
// load, draws with the default family.
Family* FamilyFor(const TextStyle& style) {
  BuildDefaultFamilies();
  FontState& s = S();
  std::string name = style.family;
  // Bold picks a separate family and applies to the default name alone; a named family ignores the
  // flag and draws with its own faces.
  if (style.bold && name.empty()) name = "bold";
  auto it = s.families.find(name);
  if (it == s.families.end() || (!name.empty() && !HasUsableFace(it->second))) it = s.families.find("");
  return it == s.families.end() ? nullptr : &it->second;
}

// The first face that loads sets line height and ascent for the whole text, so lines keep one
// height even where a fallback font draws some characters.
const Font* PrimaryFont(Family* fam) {
  if (!fam) return nullptr;
  for (auto& e : fam->faces)
    if (const Font* f = LoadEntry(e)) return f;
  return nullptr;
}

void WarnNoFont() {
  FontState& s = S();
  if (s.warnedNoFont) return;
  s.warnedNoFont = true;
  Log::Warning("No font could be loaded: text is measured with a fixed advance and not drawn");
}

// Without any font, text still takes space so layouts stay sensible.
constexpr float kFallbackAdvance = 0.5f;
constexpr float kFallbackAscent = 0.8f;

}  // namespace

int Fonts::SetFamily(const std::string& family, const std::vector<std::string>& files) {
  BuildDefaultFamilies();
  Family fam;
  int loaded = 0;
  for (auto& f : files) {
    FaceEntry e{f, 0, nullptr, false};
    // Loaded at once, unlike the default faces, so the returned count is known and files that fail
    // never enter the chain.
    if (LoadEntry(e)) {
      ++loaded;
      fam.faces.push_back(std::move(e));
    }
  }
  if (loaded == 0 && !family.empty())
    Log::Warning(fmt::format("Font family \"{}\" has no font that loads: it draws with the default fonts", family));
  S().families[family] = std::move(fam);
  return loaded;
}

bool Fonts::HasFamily(const std::string& family) {
  BuildDefaultFamilies();
  return S().families.count(family) > 0;
}

const Font* Fonts::FontFor(char32_t cp, const TextStyle& style) {
  Family* fam = FamilyFor(style);
  if (!fam) return nullptr;
  // A later font is opened only when the earlier ones lack the character, so a large CJK file
  // stays unread while the fonts before it cover the text.
  for (auto& e : fam->faces)
    if (const Font* f = LoadEntry(e); f && f->HasGlyph(cp)) return f;
  return nullptr;
}

float Fonts::LineHeight(const TextStyle& style) {
  if (const Font* f = PrimaryFont(FamilyFor(style)))
    return f->Ascent(style.size) - f->Descent(style.size) + f->LineGap(style.size);
  return style.size;
}

float Fonts::Ascent(const TextStyle& style) {
  if (const Font* f = PrimaryFont(FamilyFor(style))) return f->Ascent(style.size);
  return style.size * kFallbackAscent;
}

namespace {
// Walks the text line by line, shaping each, and calls
// `glyph(shapedGlyph, line, lineText)` for each glyph; returns the widest
// line and the line count.
template <class GlyphFn>
Vector2 Walk(const std::u32string& text, const TextStyle& style, GlyphFn glyph) {
  FontState& s = S();
  Family* fam = FamilyFor(style);
  const Font* primary = PrimaryFont(fam);
  if (!primary) WarnNoFont();
  float widest = 0;
  int line = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find(U'\n', start), text.size());
    std::u32string& l = s.line;
    l.clear();
    for (size_t i = start; i < end; ++i)
      if (text[i] != U'\r') l.push_back(text[i] == U'\t' ? U' ' : text[i]);
    float width = 0;
    if (!primary) {
      width = static_cast<float>(l.size()) * (style.size * kFallbackAdvance + style.letterSpacing);
    } else {
      // A character no font has shows as the primary font's missing-glyph box.
      width = ShapeLine(l, style, primary, s.shaped);
      for (const ShapedGlyph& g : s.shaped) glyph(g, line, l);
    }
    widest = std::max(widest, width);
    if (end >= text.size()) break;
    start = end + 1;
    ++line;
  }
  return {widest, static_cast<float>(line + 1)};
}
}  // namespace

float Fonts::MeasureWidth(std::string_view utf8, const TextStyle& style) {
  std::u32string& text = S().measured;
  DecodeUtf8(utf8, text);
  return Walk(text, style, [](const ShapedGlyph&, int, const std::u32string&) {}).x;
}

Vector2 Fonts::Measure(std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return {0, 0};
  std::u32string& text = S().measured;
  DecodeUtf8(utf8, text);
  const Vector2 r = Walk(text, style, [](const ShapedGlyph&, int, const std::u32string&) {});
  return {r.x, r.y * LineHeight(style)};
}

void Fonts::Advances(std::u32string_view text, const TextStyle& style, std::vector<float>& out) {
  FontState& s = S();
  out.assign(text.size(), 0.0f);
  const Font* primary = PrimaryFont(FamilyFor(style));
  if (!primary) WarnNoFont();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') ++end;
    if (!primary) {
      for (size_t i = start; i < end; ++i) out[i] = style.size * kFallbackAdvance + style.letterSpacing;
    } else if (end > start) {
      std::u32string& l = s.line;
      l.assign(text.substr(start, end - start));
      for (char32_t& c : l)
        if (c == U'\t') c = U' ';
      ShapeLine(l, style, primary, s.shaped);
      for (const ShapedGlyph& g : s.shaped)
        if (g.cluster < l.size()) out[start + g.cluster] += g.advance;
    }
    start = end + 1;
  }
}

std::vector<GlyphQuad> Fonts::Layout(std::string_view utf8, const TextStyle& style, Vector2 origin, float rasterScale) {
  std::vector<GlyphQuad> out;
  LayoutInto(utf8, style, origin, rasterScale, out);
  return out;
}

void Fonts::LayoutInto(std::string_view utf8, const TextStyle& style, Vector2 origin, float rasterScale,
                       std::vector<GlyphQuad>& out) {
  if (utf8.empty()) return;
  FontState& s = S();
  const float scale = rasterScale > 0 ? rasterScale : 1.0f;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * scale)));
  const float ascent = Ascent(style);
  const float lineHeight = LineHeight(style);
  DecodeUtf8(utf8, s.decoded);
  Walk(s.decoded, style, [&](const ShapedGlyph& sg, int line, const std::u32string& text) {
    const GlyphKey key{sg.font, sg.glyph, pixelSize};
    auto it = s.glyphs.find(key);
    if (it == s.glyphs.end()) {
      Font::Bitmap& bm = s.raster;
      if (bm.coverage.capacity() == 0) bm.coverage.reserve(kGlyphRasterRoom);
      sg.font->RasteriseGlyphInto(sg.glyph, static_cast<float>(pixelSize), bm);
      CachedGlyph g{0, 0, bm.width, bm.height, bm.offsetX, bm.offsetY};
      if (bm.width > 0 && bm.height > 0) {
        if (!s.atlas.Allocate(bm.width, bm.height, g.x, g.y)) {
          // Full: start again; glyphs in use are rasterised anew as they come.
          s.atlas.Clear();
          s.glyphs.clear();
          if (!s.atlas.Allocate(bm.width, bm.height, g.x, g.y)) return;
        }
        s.atlas.Blit(g.x, g.y, bm);
      }
      it = s.glyphs.emplace(key, g).first;
    }
    const CachedGlyph& g = it->second;
    if (g.w == 0 || g.h == 0) return;
    GlyphQuad q;
    q.codepoint = sg.cluster < text.size() ? text[sg.cluster] : 0;
    const float baseX = origin.x + sg.x;
    const float baseY = origin.y + line * lineHeight + ascent + sg.y;
    q.rect = {baseX + g.offsetX / scale, baseY + g.offsetY / scale, g.w / scale, g.h / scale};
    const float aw = static_cast<float>(s.atlas.width()), ah = static_cast<float>(s.atlas.height());
    q.uv = {g.x / aw, g.y / ah, g.w / aw, g.h / ah};
    out.push_back(q);
  });
}

GlyphAtlas& Fonts::atlas() { return S().atlas; }

bool Fonts::IsRightToLeft(std::string_view utf8) {
  std::u32string& text = S().measured;
  DecodeUtf8(utf8, text);
  return ReadsRightToLeft(text);
}

std::u32string Fonts::DecodeUtf8(std::string_view s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void Fonts::DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  // Each byte gives at most one code point, so this is room enough.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length; 0 marks a stray continuation byte or a byte that
    // starts nothing. A sequence cut off by the end of the text is treated the same.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The lead byte gives the top bits and each later byte adds six: E0 B8 81 starts at 0, B8
    // makes it 0x38, and 81 gives 0x38 * 64 + 1 = 0xE01, a Thai letter.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Moving on by one byte lets decoding resume at the next possible start; the overlong E0 80
      // 80 becomes three U+FFFD.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
}

}  // namespace engine
