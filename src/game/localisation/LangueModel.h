#pragma once
// The current language and its translations: chosen at start-up from the
// device language; the code texts translate texts written in code, the UI
// texts become the UI toolkit's string source.

#include <map>
#include <memory>
#include <string>

namespace localisation {

class LangueModel {
public:
  static inline const std::string PREFS_KEY_LANGUE{"langue_code"};

  static LangueModel& inst();
  static void Reset();

  std::string langueCode{"zh_CN"};
  std::string isoCode{"zh_CN"};

  void Init();
  void LoadLangue();
  void LoadCodeText();
  void LoadUIText();
  std::string TransCodeText(const std::string& source) const;
  std::string TransTemplateText(const std::string& source) const;
  void ChangeLangue(const std::string& langueCode);

  // Reads a code-text document into the table (what LoadCodeText does when the file arrives).
  void ParseCodeText(const std::string& xml);
  size_t codeTextCount() const { return _dicCodeText.size(); }

private:
  std::map<std::string, std::string> _dicCodeText;
  std::map<std::string, std::string> _dicTemplateText;
};

}  // namespace localisation
