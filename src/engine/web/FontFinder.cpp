#include "engine/FontFinder.h"

#include <vector>

#include "engine/FileUtil.h"

// The browser build has no fontconfig: its site ships the system fonts at the
// paths below, subset to the game's texts (scripts/web-assets).
namespace engine {

std::optional<FontFile> FindSystemFont(FontScript script, bool bold) {
  static const std::vector<FontFile> kLatin = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
                                               {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0}};
  static const std::vector<FontFile> kLatinBold = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0},
                                                   {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 0}};
  static const std::vector<FontFile> kThai = {{"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", 0},
                                              {"/usr/share/fonts/truetype/tlwg/Garuda.ttf", 0}};
  static const std::vector<FontFile> kThaiBold = {{"/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf", 0},
                                                  {"/usr/share/fonts/truetype/tlwg/Garuda-Bold.ttf", 0}};
  // Face 2 of the collection is the Simplified Chinese cut.
  static const std::vector<FontFile> kCjk = {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2}};
  static const std::vector<FontFile> kCjkBold = {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2}};
  // Arabic is not drawn here (the browser build does not shape text); the
  // Latin face keeps its characters from showing as boxes.
  const std::vector<FontFile>* list = nullptr;
  switch (script) {
    case FontScript::Latin:
    case FontScript::Arabic:
      list = bold ? &kLatinBold : &kLatin;
      break;
    case FontScript::Thai:
      list = bold ? &kThaiBold : &kThai;
      break;
    case FontScript::Cjk:
      list = bold ? &kCjkBold : &kCjk;
      break;
  }
  for (const FontFile& f : *list)
    if (FileExists(f.path)) return f;
  return std::nullopt;
}

}  // namespace engine
