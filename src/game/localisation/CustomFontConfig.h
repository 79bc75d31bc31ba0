#pragma once
// The UI's default font for the current language. Thai needs a font of its
// own; every other language uses the game's display font, with the toolkit's
// fallbacks covering scripts the display font lacks.

#include <string>

namespace localisation {

struct CustomFontConfig {
  // Font names registered with the UI toolkit.
  static inline const std::string FONT_SUPPORT{"th"};
  static inline const std::string FONT_DEF{"impact"};

  // Makes the UI toolkit's default font "th" when the current language code
  // occurs in FONT_SUPPORT, otherwise "impact".
  static void ValidateFontByLangCode();
  // The font ValidateFontByLangCode chooses for a language code.
  static const std::string& FontFor(const std::string& langueCode);
};

}  // namespace localisation
