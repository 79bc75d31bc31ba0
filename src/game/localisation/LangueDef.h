#pragma once
// The supported language codes, their platform (ISO-style) codes and native
// names, the mapping from the device language to a code, and the default
// font of the UI for a language.

#include <functional>
#include <string>

namespace localisation {

struct LangueCode {
  static inline const std::string default_{"default"};
  static inline const std::string en_US{"en_US"};
  static inline const std::string zh_CN{"zh_CN"};
  static inline const std::string zh_TW{"zh_TW"};
  static inline const std::string pt{"pt"};
  static inline const std::string ru{"ru"};
  static inline const std::string ja{"ja"};
  static inline const std::string es{"es"};
  static inline const std::string ko{"ko"};
  static inline const std::string id{"id"};
  static inline const std::string de{"de"};
  static inline const std::string ms{"ms"};
  static inline const std::string th{"th"};
  static inline const std::string vi{"vi"};
  static inline const std::string ar{"ar"};
  static inline const std::string it{"it"};
  static inline const std::string fr{"fr"};
  static inline const std::string tr{"tr"};
  static inline const std::string uk{"uk"};
  static inline const std::string pl{"pl"};
  static inline const std::string nl{"nl"};
  static std::string Code2Iso(const std::string& code);
};

struct LangueName {
  static inline const std::string en_US{"English"};
  static inline const std::string zh_CN{"简体中文"};
  static inline const std::string zh_TW{"繁體中文"};
  static inline const std::string pt{"Português"};
  static inline const std::string ru{"русский язык"};
  static inline const std::string ja{"日本語"};
  static inline const std::string es{"Español"};
  static inline const std::string ko{"한국어"};
  static inline const std::string id{"Indonesia"};
  static inline const std::string de{"Deutsche"};
  static inline const std::string ms{"Melayu"};
  static inline const std::string th{"ไทย"};
  static inline const std::string vi{"Tiếng việt"};
  static inline const std::string ar{"العربية"};
  static inline const std::string it{"Italiano"};
  static inline const std::string fr{"Le français"};
  static inline const std::string tr{"Türk dili"};
  static inline const std::string uk{"Українська"};
  static inline const std::string pl{"Polski"};
  static inline const std::string nl{"Nederlands"};
};

struct LangueDef {
  // The native name, or "" after an error line for a code without one.
  static std::string GetLangueName(const std::string& langueCode);
};

// Device languages the mapping distinguishes.
enum class SystemLanguage {
  Unknown, English, Chinese, ChineseSimplified, ChineseTraditional, French, German, Indonesian, Japanese, Korean,
  Portuguese, Russian, Spanish, Thai, Turkish, Vietnamese, Arabic, Italian, Dutch, Polish, Ukrainian, Malay
};

struct LangueTool {
  // The code for the device's language (the desktop's locale: LC_ALL, LC_MESSAGES, then LANG).
  static std::string GetSystemDefaultLangue();
  static std::string CodeFor(SystemLanguage language);
  // A locale name such as "pt_BR.UTF-8" or "zh_Hant_TW" as a device language.
  static SystemLanguage LanguageFromLocale(const std::string& locale);
  static SystemLanguage DeviceLanguage();
  // The device country code, from the services bridge; it may throw. Empty by default.
  static inline std::function<std::string()> calleeCountryCode;
};

struct CustomFontConfig {
  static inline const std::string FONT_SUPPORT{"th"};
  static inline const std::string FONT_DEF{"impact"};
  static void ValidateFontByLangCode();
};

}  // namespace localisation
