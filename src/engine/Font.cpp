#include "engine/Font.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Pmr.h"

// The implementation comes from Debian's stb library, which ImGui uses too.
#include <stb/stb_truetype.h>

namespace engine {

// --- Font ------------------------------------------------------------------

struct Font::Face {
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::string& path, int index) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    Log::Warning(fmt::format("Font file \"{}\" could not be read", path));
    return nullptr;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int offset = stbtt_GetFontOffsetForIndex(data, index);
  std::shared_ptr<Font> font(new Font());  // the constructor is private to keep fonts shared
  font->_path = path;
  font->_index = index;
  font->_bytes = std::move(bytes);
  font->_face = std::make_unique<Face>();
  data = reinterpret_cast<const unsigned char*>(font->_bytes.data());
  if (offset < 0 || !stbtt_InitFont(&font->_face->info, data, offset)) {
    Log::Warning(fmt::format("Font file \"{}\" is not a font this engine can read", path));
    return nullptr;
  }
  stbtt_GetFontVMetrics(&font->_face->info, &font->_face->ascent, &font->_face->descent, &font->_face->lineGap);
  return font;
}

bool Font::HasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&_face->info, static_cast<int>(cp)) != 0; }

// Sizes are the height from the highest ascender to the lowest descender, so a
// line box of `size` pixels holds any glyph of the font.
static float ScaleFor(const stbtt_fontinfo& info, float size) { return stbtt_ScaleForPixelHeight(&info, size); }

float Font::Ascent(float size) const { return _face->ascent * ScaleFor(_face->info, size); }
float Font::Descent(float size) const { return _face->descent * ScaleFor(_face->info, size); }
float Font::LineGap(float size) const { return _face->lineGap * ScaleFor(_face->info, size); }

float Font::Advance(char32_t cp, float size) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&_face->info, static_cast<int>(cp), &advance, &bearing);
  return advance * ScaleFor(_face->info, size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  return stbtt_GetCodepointKernAdvance(&_face->info, static_cast<int>(left), static_cast<int>(right)) *
         ScaleFor(_face->info, size);
}

Font::Bitmap Font::Rasterise(char32_t cp, float size) const {
  Bitmap b;
  RasteriseInto(cp, size, b);
  return b;
}

void Font::RasteriseInto(char32_t cp, float size, Bitmap& b) const {
  const float scale = ScaleFor(_face->info, size);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&_face->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  b.width = std::max(0, x1 - x0);
  b.height = std::max(0, y1 - y0);
  b.offsetX = x0;
  b.offsetY = y0;
  b.coverage.clear();
  if (b.width == 0 || b.height == 0) return;
  b.coverage.assign(static_cast<size_t>(b.width) * b.height, 0);
  stbtt_MakeCodepointBitmap(&_face->info, b.coverage.data(), b.width, b.height, b.width, scale, scale,
                            static_cast<int>(cp));
}

// --- GlyphAtlas ----------------------------------------------------------------

bool GlyphAtlas::Allocate(int w, int h, int& outX, int& outY) {
  if (_coverage.empty()) _coverage.assign(static_cast<size_t>(_width) * _height, 0);
  if (w + 2 > _width || h + 2 > _height) return false;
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
  bool tried = false;
};

struct Family {
  std::vector<FaceEntry> faces;
};

struct GlyphKey {
  const Font* font;
  char32_t cp;
  int pixelSize;
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    return std::hash<const void*>()(k.font) ^ (static_cast<size_t>(k.cp) * 2654435761u) ^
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
};

FontState& S() {
  static FontState s;
  return s;
}

// Candidate files per script, in order of preference, from Debian's font packages.
struct ScriptFonts {
  const char* script;
  const char* package;
  std::vector<std::pair<const char*, int>> regular;
  std::vector<std::pair<const char*, int>> bold;
};

const std::vector<ScriptFonts>& SystemFonts() {
  static const std::vector<ScriptFonts> list = {
      {"Latin",
       "fonts-dejavu-core or fonts-noto-core",
       {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
        {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0}},
       {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0},
        {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 0}}},
      {"Thai",
       "fonts-noto-core or fonts-thai-tlwg",
       {{"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", 0},
        {"/usr/share/fonts/truetype/tlwg/Garuda.ttf", 0}},
       {{"/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf", 0},
        {"/usr/share/fonts/truetype/tlwg/Garuda-Bold.ttf", 0}}},
      // Face 2 of the collection is the Simplified Chinese cut.
      {"CJK",
       "fonts-noto-cjk",
       {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2}},
       {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2}}},
  };
  return list;
}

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
    for (auto& script : SystemFonts()) {
      bool found = false;
      for (auto& [file, index] : bold ? script.bold : script.regular)
        if (FileExists(file)) {
          fam.faces.push_back({file, index, nullptr, false});
          found = true;
          break;
        }
      if (!found && !bold)
        Log::Warning(
            fmt::format("No {} font found (install {}): {} characters are drawn with the next font that has "
                        "them, or not at all",
                        script.script, script.package, script.script));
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
  if (style.bold && name.empty()) name = "bold";
  auto it = s.families.find(name);
  if (it == s.families.end() || (!name.empty() && !HasUsableFace(it->second))) it = s.families.find("");
  return it == s.families.end() ? nullptr : &it->second;
}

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
// Walks the text line by line, calling `glyph(font, cp, penX, line)` for each
// drawable character and returning the widest line and the line count.
template <class GlyphFn>
Vector2 Walk(const std::u32string& text, const TextStyle& style, GlyphFn glyph) {
  Family* fam = FamilyFor(style);
  const Font* primary = PrimaryFont(fam);
  if (!primary) WarnNoFont();
  float pen = 0, widest = 0;
  int line = 0;
  const Font* prevFont = nullptr;
  char32_t prev = 0;
  for (char32_t cp : text) {
    if (cp == U'\n') {
      widest = std::max(widest, pen);
      pen = 0;
      ++line;
      prevFont = nullptr;
      continue;
    }
    if (cp == U'\r') continue;
    if (cp == U'\t') cp = U' ';
    if (!primary) {
      pen += style.size * kFallbackAdvance + style.letterSpacing;
      continue;
    }
    const Font* f = Fonts::FontFor(cp, style);
    if (!f) {
      // A character no font has shows as the primary font's missing-glyph box.
      f = primary;
    }
    if (prevFont == f && prev) pen += f->Kerning(prev, cp, style.size);
    glyph(f, cp, pen, line);
    pen += f->Advance(cp, style.size) + style.letterSpacing;
    prevFont = f;
    prev = cp;
  }
  widest = std::max(widest, pen);
  return {widest, static_cast<float>(line + 1)};
}
}  // namespace

float Fonts::MeasureWidth(std::string_view utf8, const TextStyle& style) {
  std::u32string& text = S().measured;
  DecodeUtf8(utf8, text);
  return Walk(text, style, [](const Font*, char32_t, float, int) {}).x;
}

Vector2 Fonts::Measure(std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return {0, 0};
  std::u32string& text = S().measured;
  DecodeUtf8(utf8, text);
  const Vector2 r = Walk(text, style, [](const Font*, char32_t, float, int) {});
  return {r.x, r.y * LineHeight(style)};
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
  Walk(s.decoded, style, [&](const Font* f, char32_t cp, float pen, int line) {
    if (cp == U' ') return;
    const GlyphKey key{f, cp, pixelSize};
    auto it = s.glyphs.find(key);
    if (it == s.glyphs.end()) {
      Font::Bitmap& bm = s.raster;
      if (bm.coverage.capacity() == 0) bm.coverage.reserve(kGlyphRasterRoom);
      f->RasteriseInto(cp, static_cast<float>(pixelSize), bm);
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
    q.codepoint = cp;
    const float baseX = origin.x + pen;
    const float baseY = origin.y + line * lineHeight + ascent;
    q.rect = {baseX + g.offsetX / scale, baseY + g.offsetY / scale, g.w / scale, g.h / scale};
    const float aw = static_cast<float>(s.atlas.width()), ah = static_cast<float>(s.atlas.height());
    q.uv = {g.x / aw, g.y / ah, g.w / aw, g.h / ah};
    out.push_back(q);
  });
}

GlyphAtlas& Fonts::atlas() { return S().atlas; }

std::u32string Fonts::DecodeUtf8(std::string_view s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void Fonts::DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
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
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
}

void Fonts::Reset() {
  FontState& s = S();
  s.families.clear();
  s.defaultBuilt = false;
  s.warnedNoFont = false;
  s.glyphs.clear();
  s.atlas.Clear();
}

}  // namespace engine
