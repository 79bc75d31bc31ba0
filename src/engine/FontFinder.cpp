#include "engine/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <string_view>

namespace engine {

namespace {

struct ScriptQuery {
  const char* lang;  // a language written in the script, for fontconfig's ordering
  char32_t sample;   // a character the font must have
};

ScriptQuery QueryFor(FontScript script) {
  switch (script) {
    case FontScript::Latin:
      return {"en", U'A'};
    case FontScript::Thai:
      return {"th", U'\u0E01'};
    case FontScript::Arabic:
      return {"ar", U'\u0628'};
    case FontScript::Cjk:
      return {"zh-cn", U'\u4E2D'};
  }
  return {"en", U'A'};
}

// fontconfig's configuration is read once and kept for the process: the
// library's own teardown is not run at exit.
FcConfig* Config() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

bool Readable(std::string_view file) {
  const size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(file.substr(dot));
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// The file of a matched font when it draws the sample character.
std::optional<FontFile> Usable(FcPattern* font, char32_t sample) {
  FcChar8* file = nullptr;
  FcCharSet* chars = nullptr;
  int index = 0;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, sample))
    return std::nullopt;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  const std::string path(reinterpret_cast<const char*>(file));
  if (!Readable(path)) return std::nullopt;
  return FontFile{path, index};
}

}  // namespace

std::optional<FontFile> FindSystemFont(FontScript script, bool bold) {
  FcConfig* config = Config();
  if (!config) return std::nullopt;
  const ScriptQuery q = QueryFor(script);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(q.lang));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  std::optional<FontFile> found;
  // The best match usually draws the script; when it does not (a family
  // configured first that lacks it), the sorted list is walked for one that does.
  FcResult result = FcResultNoMatch;
  if (FcPattern* best = FcFontMatch(config, pattern, &result)) {
    found = Usable(best, q.sample);
    FcPatternDestroy(best);
  }
  if (!found) {
    if (FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < set->nfont && !found; ++i) {
        FcPattern* font = FcFontRenderPrepare(config, pattern, set->fonts[i]);
        if (!font) continue;
        found = Usable(font, q.sample);
        FcPatternDestroy(font);
      }
      FcFontSetDestroy(set);
    }
  }
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace engine

// What the leak checker of sanitised builds is told about the system
// libraries the desktop build loads (kept here, in a file every drawing run
// links). Each loses a little memory once per process, in its own code:
// fontconfig 2.14 a few hundred bytes of the configuration files it parses,
// D-Bus (opened by SDL for a window on X11) one buffer of its connection.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
