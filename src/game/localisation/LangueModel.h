#pragma once
// The current language and its translations. At start-up the language is
// chosen from the device language; then both translation files of it are
// loaded from the resources, each arriving in a later frame:
//   "Langue/<code>_code"  texts written in code, keyed by their Chinese source text;
//   "Langue/<code>_ui"    the UI toolkit's text table (its string source), handed over unread.
// Until a file arrives, and when it is missing or damaged, texts stay in
// their source form.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace localisation {

class LangueModel {
 public:
  static inline const std::string PREFS_KEY_LANGUE{"langue_code"};

  LangueModel() = default;
  LangueModel(const LangueModel&) = delete;
  LangueModel& operator=(const LangueModel&) = delete;

  // The session's model (language and loaded texts), kept in the engine's
  // context and made on first use; translation files still on their way
  // when the engine goes are ignored.
  static LangueModel& inst();

  // The current language code and its platform form.
  std::string langueCode{"zh_CN"};
  std::string isoCode{"zh_CN"};

  // Chooses the language from the device, sets the UI's default font and
  // starts loading both translation files (start-up does not wait for them).
  void Init();
  // Starts loading both translation files of the current language.
  void LoadLangue();
  void LoadCodeText();
  void LoadUIText();

  // The translation of a source text, or the source text itself when the
  // table has none.
  std::string TransCodeText(const std::string& source) const;
  std::string TransTemplateText(const std::string& source) const;

  // Makes `code` the current language and stores it under "langue_code". It
  // neither reloads the translations nor changes isoCode, and Init chooses
  // from the device whatever is stored.
  void ChangeLangue(const std::string& code);

  // Replaces the code-text table with the entries of a code-text document.
  // `sourceName` names the file in log lines. False when it does not parse
  // (the table is then empty).
  bool ReadCodeText(const std::string& xml, const std::string& sourceName);
  size_t codeTextCount() const { return _dicCodeText.size(); }
  bool HasCodeText(const std::string& source) const { return _dicCodeText.count(source) > 0; }

 private:
  std::map<std::string, std::string> _dicCodeText;
  // Template translations; no file fills it in this game.
  std::map<std::string, std::string> _dicTemplateText;
  // Loads in flight hold this weakly, so a file that arrives after Reset is dropped.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace localisation
