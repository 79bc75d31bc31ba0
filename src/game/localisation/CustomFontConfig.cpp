#include "game/localisation/CustomFontConfig.h"

#include "game/localisation/LangueModel.h"
#include "toolkit/UIConfig.h"

namespace localisation {

const std::string& CustomFontConfig::FontFor(const std::string& langueCode) {
  return FONT_SUPPORT.find(langueCode) != std::string::npos ? FONT_SUPPORT : FONT_DEF;
}

void CustomFontConfig::ValidateFontByLangCode() {
  toolkit::UIConfig::SetDefaultFont(FontFor(LangueModel::inst().langueCode));
}

}  // namespace localisation
