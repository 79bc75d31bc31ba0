#pragma once
// Finds the system's font files for the scripts the default font family
// covers. The desktop asks fontconfig (FontFinder.cpp); the browser build
// looks for the files its site ships at fixed paths (web/FontFinder.cpp).

#include <optional>
#include <string>

namespace engine {

enum class FontScript { Latin, Thai, Arabic, Cjk };

struct FontFile {
  std::string path;
  int index = 0;  // the face inside a collection file
};

// The font file that draws the script, in its bold weight when asked (a
// regular face where the script has no bold one); nothing when the system
// has no font for it. The file is one the engine can read (TrueType or
// OpenType outlines).
std::optional<FontFile> FindSystemFont(FontScript script, bool bold);

}  // namespace engine
