#pragma once
// The languages the game ships texts for: their codes (which name the
// translation files), the platform (ISO-style) form of each code and the
// native name a language list would show.

#include <string>
#include <vector>

namespace localisation {

struct LangueCode {
  // "default" is a code of its own; the trailing underscore only avoids the C++ keyword.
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

  // Every code above, "default" first, in table order.
  static const std::vector<std::string>& All();
  // The platform form of a code: "pt" -> "pt_BR", "es" -> "es_ES", "ja" -> "ja_JP",
  // "ko" -> "ko_KR"; every other code is its own platform form.
  static std::string Code2Iso(const std::string& code);
};

// Native names of the languages ("default" has none).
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
  // The native name of a language; for a code without one (including
  // "default") an Error line "@LangueDefine un handle langue name: <code>"
  // and the empty string.
  static std::string GetLangueName(const std::string& langueCode);
};

}  // namespace localisation
