/*
 * Runs the language code through the UI test fixture: from a locale to a language code, from the
 * code to its two translation files, and from those to the texts and the font. Most tests work on
 * the shared model, start a load and then step the engine, because the files arrive only in a
 * later frame. The check of the shipped files instead reads them directly and parses them into a
 * model of its own. The last test feeds missing and broken input and expects source texts in
 * return.
 */
#include "support/UIFixture.h"

#include "engine/Resources.h"
#include "game/localisation/GameText.h"
#include "game/localisation/LangueDef.h"
#include "game/localisation/LangueModel.h"
#include "engine/Prefs.h"
#include "toolkit/Package.h"
#include "toolkit/UIConfig.h"

#include <cstdlib>
#include <optional>

using namespace localisation;
using testing_support::UIGameTest;

namespace {
// Sets the desktop locale for one test.
class LocaleGuard {
public:
  // All three variables are removed before LANG is set, because LC_ALL and LC_MESSAGES would
  // outrank it.
  explicit LocaleGuard(const char* lang) {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      // The value is copied at once, since the pointer from getenv may not survive later changes
      // to the environment. An empty optional marks a variable that was unset, as opposed to set
      // but empty.
      _saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    setenv("LANG", lang, 1);
  }
  // A variable that was unset before is removed again rather than left empty. The else belongs to
  // the inner if.
  ~LocaleGuard() {
    for (auto& [k, v] : _saved)
      if (v) setenv(k.c_str(), v->c_str(), 1);
      else unsetenv(k.c_str());
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};
}  // namespace

TEST(LangueToolTest, DeviceLanguagesMapToCodes) {
  struct Case { const char* locale; const char* code; };
  for (auto c : {Case{"nl_NL.UTF-8", "en_US"}, Case{"zh", "zh_TW"}, Case{"zh_CN.UTF-8", "zh_CN"},
                 Case{"zh_TW.UTF-8", "zh_TW"}, Case{"pt_BR.UTF-8", "pt"}, Case{"ja_JP", "ja"}, Case{"th_TH", "th"},
                 Case{"ms_MY.UTF-8", "en_US"}, Case{"C", "en_US"}, Case{"tr_TR", "tr"}, Case{"in_ID", "id"}})
    EXPECT_EQ(LangueTool::CodeFor(LangueTool::LanguageFromLocale(c.locale)), c.code) << c.locale;
  // Malay comes from the country, and a failing country query falls back to English.
  LangueTool::calleeCountryCode = [] { return std::string("MY"); };
  EXPECT_EQ(LangueTool::CodeFor(SystemLanguage::Malay), "ms");
  LangueTool::calleeCountryCode = []() -> std::string { throw std::runtime_error("bridge down"); };
  EXPECT_EQ(LangueTool::CodeFor(SystemLanguage::Italian), "en_US");
  // This test has no fixture to clean up, and the function is static, so it would otherwise stay
  // in place for later tests.
  LangueTool::calleeCountryCode = nullptr;
  EXPECT_EQ(LangueCode::Code2Iso("zh_TW"), "zh_TW");
  EXPECT_EQ(LangueCode::Code2Iso("pt"), "pt_BR");
  EXPECT_EQ(LangueCode::Code2Iso("ko"), "ko_KR");
}

TEST_F(UIGameTest, InitPicksTheLocaleLoadsBothFilesAndSetsTheFont) {
  LocaleGuard g("fr_FR.UTF-8");
  LangueModel& m = LangueModel::inst();
  EXPECT_EQ(GameText::TIPS_22(), "当前网络不可用，请检查后重试。");  // before any file arrived
  m.Init();
  EXPECT_EQ(m.langueCode, "fr");
  EXPECT_EQ(m.isoCode, "fr");
  EXPECT_EQ(toolkit::UIConfig::defaultFont, "impact");
  // Both files are requested by Init but delivered while frames run; before this step the source
  // text shows.
  Step(2);
  EXPECT_EQ(GameText::TIPS_22(), "Le réseau est indisponible. Vérifiez votre connexion et réessayez.");
  EXPECT_EQ(GameText::UI_4(), "Vavuvirarudo[br][/br][size=40]Mixe et cours[/size]");
  EXPECT_EQ(*toolkit::UIPackage::Translate("wy4i2wja", "n2"), "SUIVANT");
  // A text without a translation is returned as it was passed in.
  EXPECT_EQ(GameText::_("no such text"), "no such text");
  EXPECT_EQ(GameText::__("template"), "template");

  // Changing the language only stores it.
  m.ChangeLangue("de");
  EXPECT_EQ(engine::Prefs::GetString("langue_code"), "de");
  // Only langueCode follows ChangeLangue; isoCode keeps the value Init gave it.
  EXPECT_EQ(m.isoCode, "fr");
}

TEST_F(UIGameTest, EveryLanguageHasBothFilesWithTheShownTexts) {
  for (const char* code : {"default", "en_US", "zh_CN", "zh_TW", "pt", "ru", "ja", "es", "ko", "id", "de", "ms", "th",
                           "vi", "ar", "it", "fr", "tr", "uk", "pl", "nl"}) {
    // A local model keeps the shared one out of this loop, and each language starts with an empty
    // table.
    LangueModel m;
    m.langueCode = code;
    std::string codeXml, uiXml;
    ASSERT_TRUE(engine::Resources::ReadFile(std::string("Langue/") + code + "_code", {".xml"}, codeXml)) << code;
    ASSERT_TRUE(engine::Resources::ReadFile(std::string("Langue/") + code + "_ui", {".xml"}, uiXml)) << code;
    m.ParseCodeText(codeXml);
    EXPECT_EQ(m.codeTextCount(), 2u) << code;
    // The source text is the lookup key. The line break markup has to survive in every
    // translation.
    EXPECT_NE(m.TransCodeText(GameText::Source("UI_4")).find("[br][/br]"), std::string::npos) << code;
    ASSERT_TRUE(toolkit::UIPackage::SetStringsSource(uiXml)) << code;
    // This has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(toolkit::UIPackage::Translate("wy4i2wje", "n1"), nullptr) << code;
    EXPECT_NE(toolkit::UIPackage::Translate("wy4i2wje", "n1")->find("{0}"), std::string::npos) << code;
  }
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
}

TEST_F(UIGameTest, MissingAndBrokenTranslationFilesLeaveTheSourceTexts) {
  LangueModel& m = LangueModel::inst();
  // No files exist for this code, so both loads fail, each with its own warning.
  m.langueCode = "xx";
  m.LoadLangue();
  Step(2);
  EXPECT_TRUE(_log->Contains("un find langue code text @xx", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("un find langue ui text @xx", engine::LogLevel::Warning));
  EXPECT_EQ(GameText::TIPS_22(), GameText::Source("TIPS_22"));

  m.ParseCodeText("<texts><text original='a'>A</text><text original='b'>");
  EXPECT_EQ(m.TransCodeText("a"), "a");  // nothing of a malformed file is used
  // A duplicate key stops the reading; the entries before it stay.
  m.ParseCodeText("<x/><texts><t original='a'>A</t><t original='b'>B</t><t original='a'>C</t><t original='d'>D</t></texts>");
  EXPECT_EQ(m.TransCodeText("b"), "B");
  // "d" stands after the repeated "a", so it was never read and comes back as its own key.
  EXPECT_EQ(m.TransCodeText("d"), "d");
  EXPECT_TRUE(_log->Contains("duplicate code text key", engine::LogLevel::Error));
  m.ParseCodeText("<texts><t original='a'>A</t><t original='e'/><t original='f'>F</t></texts>");
  EXPECT_EQ(m.TransCodeText("a"), "A");
  // An entry without text ends the reading as well: "a" before it is kept, "f" after it is not.
  EXPECT_EQ(m.TransCodeText("f"), "f");

  EXPECT_EQ(LangueDef::GetLangueName("default"), "");
  EXPECT_TRUE(_log->Contains("@LangueDefine un handle langue name: default", engine::LogLevel::Error));
  EXPECT_EQ(LangueDef::GetLangueName("th"), "ไทย");
  // m refers to the shared model, so the font check that follows sees this code.
  m.langueCode = "th";
  CustomFontConfig::ValidateFontByLangCode();
  EXPECT_EQ(toolkit::UIConfig::defaultFont, "th");
}
