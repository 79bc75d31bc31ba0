#include "game/localisation/LangueDef.h"

#include "engine/Log.h"
#include "game/localisation/LangueModel.h"
#include "toolkit/UIConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <map>

namespace localisation {

std::string LangueCode::Code2Iso(const std::string& code) {
  if (code == pt) return "pt_BR";
  if (code == es) return "es_ES";
  if (code == ja) return "ja_JP";
  if (code == ko) return "ko_KR";
  return code;
}

std::string LangueDef::GetLangueName(const std::string& code) {
  static const std::map<std::string, std::string> names = {
      {LangueCode::en_US, LangueName::en_US}, {LangueCode::zh_CN, LangueName::zh_CN}, {LangueCode::zh_TW, LangueName::zh_TW},
      {LangueCode::pt, LangueName::pt},       {LangueCode::ru, LangueName::ru},       {LangueCode::ja, LangueName::ja},
      {LangueCode::es, LangueName::es},       {LangueCode::ko, LangueName::ko},       {LangueCode::id, LangueName::id},
      {LangueCode::de, LangueName::de},       {LangueCode::ms, LangueName::ms},       {LangueCode::th, LangueName::th},
      {LangueCode::vi, LangueName::vi},       {LangueCode::ar, LangueName::ar},       {LangueCode::it, LangueName::it},
      {LangueCode::fr, LangueName::fr},       {LangueCode::tr, LangueName::tr},       {LangueCode::uk, LangueName::uk},
      {LangueCode::pl, LangueName::pl},       {LangueCode::nl, LangueName::nl}};
  auto it = names.find(code);
  if (it != names.end()) return it->second;
  engine::Log::Error("@LangueDefine un handle langue name: " + code);
  return {};
}

SystemLanguage LangueTool::LanguageFromLocale(const std::string& localeIn) {
  std::string locale = localeIn.substr(0, localeIn.find_first_of(".@"));
  std::replace(locale.begin(), locale.end(), '-', '_');
  if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;
  std::string lang = locale.substr(0, locale.find('_'));
  std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string rest = locale.find('_') == std::string::npos ? "" : locale.substr(locale.find('_') + 1);
  if (lang == "zh") {
    if (rest.find("Hans") != std::string::npos || rest == "CN" || rest == "SG") return SystemLanguage::ChineseSimplified;
    if (rest.find("Hant") != std::string::npos || rest == "TW" || rest == "HK" || rest == "MO")
      return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
  }
  static const std::map<std::string, SystemLanguage> table = {
      {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
      {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
      {"es", SystemLanguage::Spanish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
      {"vi", SystemLanguage::Vietnamese}, {"ar", SystemLanguage::Arabic},     {"it", SystemLanguage::Italian},
      {"nl", SystemLanguage::Dutch},      {"pl", SystemLanguage::Polish},     {"uk", SystemLanguage::Ukrainian},
      {"ms", SystemLanguage::Malay}};
  auto it = table.find(lang);
  return it == table.end() ? SystemLanguage::Unknown : it->second;
}

SystemLanguage LangueTool::DeviceLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return LanguageFromLocale(v);
  }
  return SystemLanguage::English;
}

std::string LangueTool::CodeFor(SystemLanguage l) {
  switch (l) {
    case SystemLanguage::Chinese: return LangueCode::zh_TW;
    case SystemLanguage::ChineseSimplified: return LangueCode::zh_CN;
    case SystemLanguage::ChineseTraditional: return LangueCode::zh_TW;
    case SystemLanguage::French: return LangueCode::fr;
    case SystemLanguage::German: return LangueCode::de;
    case SystemLanguage::Indonesian: return LangueCode::id;
    case SystemLanguage::Japanese: return LangueCode::ja;
    case SystemLanguage::Korean: return LangueCode::ko;
    case SystemLanguage::Portuguese: return LangueCode::pt;
    case SystemLanguage::Russian: return LangueCode::ru;
    case SystemLanguage::Spanish: return LangueCode::es;
    case SystemLanguage::Thai: return LangueCode::th;
    case SystemLanguage::Turkish: return LangueCode::tr;
    case SystemLanguage::Vietnamese: return LangueCode::vi;
    default: break;
  }
  try {
    std::string country = calleeCountryCode ? calleeCountryCode() : std::string();
    return country == "MY" ? LangueCode::ms : LangueCode::en_US;
  } catch (const std::exception&) {
    return LangueCode::en_US;
  }
}

std::string LangueTool::GetSystemDefaultLangue() { return CodeFor(DeviceLanguage()); }

void CustomFontConfig::ValidateFontByLangCode() {
  const std::string& code = LangueModel::inst().langueCode;
  toolkit::UIConfig::defaultFont = FONT_SUPPORT.find(code) != std::string::npos ? FONT_SUPPORT : FONT_DEF;
}

}  // namespace localisation
