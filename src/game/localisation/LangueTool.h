#pragma once
// Which language the game starts in. On a phone this is the device language;
// on the desktop the device language is read from the locale of the session
// (LC_ALL, then LC_MESSAGES, then LANG: the first one set and not empty), and
// then mapped to a language code exactly as a device language would be.

#include <functional>
#include <string>

namespace localisation {

// The device languages the mapping tells apart; every other language (and a
// locale that names none, such as "C") is `Unknown`.
enum class SystemLanguage {
  Unknown,
  English,
  Chinese,  // Chinese with no hint of the script
  ChineseSimplified,
  ChineseTraditional,
  French,
  German,
  Indonesian,
  Japanese,
  Korean,
  Portuguese,
  Russian,
  Spanish,
  Thai,
  Turkish,
  Vietnamese,
  Arabic,
  Italian,
  Dutch,
  Polish,
  Ukrainian,
  Malay,
};

struct LangueTool {
  // The language code for the device language of this machine.
  static std::string GetSystemDefaultLangue();

  // The code for a device language. Languages without a code of their own
  // give "ms" when the device country (calleeCountryCode) is "MY", otherwise
  // "en_US"; a country query that throws also gives "en_US".
  static std::string CodeFor(SystemLanguage language);

  // A locale name as a device language. Accepts the POSIX form
  // "language[_TERRITORY][.codeset][@modifier]" and the tag form
  // "language[-Script][-REGION]", in any letter case: "zh_CN.UTF-8",
  // "pt_BR", "zh-Hant-TW", "sr_RS@latin". "C", "POSIX" and "" are `Unknown`.
  static SystemLanguage LanguageFromLocale(const std::string& locale);

  // The locale of the session: the first of LC_ALL, LC_MESSAGES and LANG
  // that is set and not empty; "" when none is.
  static std::string DesktopLocale();

  // The device country code (two letters, upper case). The platform services
  // install it (on the desktop: the territory of the session locale), in the
  // engine's context. It may throw.
  using CountryCodeSource = std::function<std::string()>;
  static CountryCodeSource& calleeCountryCode();
};

}  // namespace localisation
