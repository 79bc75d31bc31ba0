#include "game/localisation/CustomFontConfig.h"

#include "game/localisation/LangueModel.h"
#include "game/localisation/LangueUIBridge.h"

namespace localisation {

const std::string& CustomFontConfig::FontFor(const std::string& langueCode) {
  return FONT_SUPPORT.find(langueCode) != std::string::npos ? FONT_SUPPORT : FONT_DEF;
}

void CustomFontConfig::ValidateFontByLangCode() {
  LangueUIBridge::PublishDefaultFont(FontFor(LangueModel::inst().langueCode));
}

}  // namespace localisation
