#include "game/localisation/LangueTool.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/Context.h"
#include "game/localisation/LangueDef.h"

namespace localisation {

namespace {

// The device-country source the platform services installed for the session.
struct CountryState {
  LangueTool::CountryCodeSource source;
};

std::string Lower(std::string s) {
  // The unsigned char matters: std::tolower is undefined for the negative values a plain char can
  // hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Expects lower-case subtags. Two passes let the script win over the region wherever it stands:
// "zh-Hans-HK" is simplified, although "hk" alone means traditional.
SystemLanguage ChineseFrom(const std::vector<std::string>& subtags) {
  // A script subtag says it plainly; otherwise the region decides, and
  // Chinese with neither stays generic Chinese.
  for (auto& t : subtags) {
    if (t == "hans") return SystemLanguage::ChineseSimplified;
    if (t == "hant") return SystemLanguage::ChineseTraditional;
  }
  for (auto& t : subtags) {
    if (t == "cn" || t == "sg") return SystemLanguage::ChineseSimplified;
    if (t == "tw" || t == "hk" || t == "mo") return SystemLanguage::ChineseTraditional;
  }
  return SystemLanguage::Chinese;
}

}  // namespace

LangueTool::CountryCodeSource& LangueTool::calleeCountryCode() {
  return engine::Context::Current().Get<CountryState>().source;
}

SystemLanguage LangueTool::LanguageFromLocale(const std::string& locale) {
  // Cuts the modifier, then the codeset: "pt_BR.UTF-8@x" becomes "pt_BR", then "pt_br". Without a
  // separator, find gives npos and substr keeps the whole name.
  std::string name = locale.substr(0, locale.find('@'));
  name = Lower(name.substr(0, name.find('.')));
  std::vector<std::string> parts;
  size_t start = 0;
  // With <= an empty name still yields one empty part. For "zh_tw" the parts are "zh" (0 to 2) and
  // "tw" (3 to 5); start then becomes 6 and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find_first_of("_-", start);
    if (end == std::string::npos) end = name.size();
    parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  // Catches "" and names that begin with a separator, such as "_US".
  if (parts.empty() || parts[0].empty()) return SystemLanguage::Unknown;
  const std::string& lang = parts[0];
  // Only Chinese looks at the remaining subtags; "pt_PT" and "pt_BR" both become Portuguese.
  if (lang == "zh") return ChineseFrom({parts.begin() + 1, parts.end()});

  static const std::map<std::string, SystemLanguage> byCode{
      {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
      {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},  // the older code of Indonesian
      {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},    {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},    {"vi", SystemLanguage::Vietnamese}, {"ar", SystemLanguage::Arabic},
      {"it", SystemLanguage::Italian},    {"nl", SystemLanguage::Dutch},      {"pl", SystemLanguage::Polish},
      {"uk", SystemLanguage::Ukrainian},  {"ms", SystemLanguage::Malay},
  };
  auto it = byCode.find(lang);
  return it == byCode.end() ? SystemLanguage::Unknown : it->second;
}

std::string LangueTool::DesktopLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    // A variable that is set but empty falls through to the next one.
    if (value && *value) return value;
  }
  return "";
}

std::string LangueTool::CodeFor(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Chinese:
      return LangueCode::zh_TW;
    case SystemLanguage::ChineseSimplified:
      return LangueCode::zh_CN;
    case SystemLanguage::ChineseTraditional:
      return LangueCode::zh_TW;
    case SystemLanguage::French:
      return LangueCode::fr;
    case SystemLanguage::German:
      return LangueCode::de;
    case SystemLanguage::Indonesian:
      return LangueCode::id;
    case SystemLanguage::Japanese:
      return LangueCode::ja;
    case SystemLanguage::Korean:
      return LangueCode::ko;
    case SystemLanguage::Portuguese:
      return LangueCode::pt;
    case SystemLanguage::Russian:
      return LangueCode::ru;
    case SystemLanguage::Spanish:
      return LangueCode::es;
    case SystemLanguage::Thai:
      return LangueCode::th;
    case SystemLanguage::Turkish:
      return LangueCode::tr;
    case SystemLanguage::Vietnamese:
      return LangueCode::vi;
    default:
      break;
  }
  // Every other language: Malay players are recognised by their country.
  try {
    if (const CountryCodeSource& country = calleeCountryCode(); country && country() == "MY") return LangueCode::ms;
  } catch (...) {
    // A failing country query is no reason to fail the start-up: English.
  }
  return LangueCode::en_US;
}

// With LANG=pt_BR.UTF-8 and the other two variables unset, this gives Portuguese and then "pt".
// With no locale at all, the country decides between "ms" and "en_US".
std::string LangueTool::GetSystemDefaultLangue() { return CodeFor(LanguageFromLocale(DesktopLocale())); }

}  // namespace localisation
