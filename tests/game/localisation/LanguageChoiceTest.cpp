// Which language the game starts in: from the session locale, mapped like a
// device language, with the platform code and the UI font that follow.

#include <stdexcept>
#include <vector>

#include "LocalisationFixture.h"
#include "engine/Prefs.h"
#include "game/localisation/LangueDef.h"

namespace localisation_test {
namespace {

using localisation::LangueCode;
using localisation::LangueDef;
using localisation::LangueModel;
using localisation::LangueTool;

// A null variable is left unset, while "" is set but empty; the table needs both. The expected
// code and iso differ for some languages, such as pt with pt_BR.
struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* code;
  const char* iso;
  const char* font;
};

TEST_F(LocalisationTest, InitChoosesTheLanguageFromTheSessionLocale) {
  const std::vector<LocaleCase> cases{
      {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN", "zh_CN", "impact"},
      {nullptr, nullptr, "zh_SG", "zh_CN", "zh_CN", "impact"},
      {nullptr, nullptr, "zh-Hans", "zh_CN", "zh_CN", "impact"},
      {nullptr, nullptr, "zh_TW.UTF-8", "zh_TW", "zh_TW", "impact"},
      {nullptr, nullptr, "zh_HK.Big5", "zh_TW", "zh_TW", "impact"},
      {nullptr, nullptr, "zh-Hant-CN", "zh_TW", "zh_TW", "impact"},  // the script outweighs the region
      {nullptr, nullptr, "zh", "zh_TW", "zh_TW", "impact"},          // Chinese with no hint of the script
      {nullptr, nullptr, "pt_BR", "pt", "pt_BR", "impact"},
      {nullptr, nullptr, "pt_PT.UTF-8", "pt", "pt_BR", "impact"},
      {nullptr, nullptr, "es_MX.UTF-8", "es", "es_ES", "impact"},
      {nullptr, nullptr, "ja_JP.eucJP", "ja", "ja_JP", "impact"},
      {nullptr, nullptr, "KO_kr", "ko", "ko_KR", "impact"},
      {nullptr, nullptr, "fr_CA.UTF-8@euro", "fr", "fr", "impact"},
      {nullptr, nullptr, "de_AT", "de", "de", "impact"},
      {nullptr, nullptr, "in_ID", "id", "id", "impact"},
      {nullptr, nullptr, "ru_RU.KOI8-R", "ru", "ru", "impact"},
      {nullptr, nullptr, "th_TH.UTF-8", "th", "th", "th"},
      {nullptr, nullptr, "tr_TR", "tr", "tr", "impact"},
      {nullptr, nullptr, "vi_VN", "vi", "vi", "impact"},
      // Languages without a code of their own, and locales naming no language.
      {nullptr, nullptr, "nl_NL.UTF-8", "en_US", "en_US", "impact"},
      {nullptr, nullptr, "uk_UA", "en_US", "en_US", "impact"},
      {nullptr, nullptr, "ms_MY.UTF-8", "en_US", "en_US", "impact"},
      {nullptr, nullptr, "sr_RS@latin", "en_US", "en_US", "impact"},
      {nullptr, nullptr, "C", "en_US", "en_US", "impact"},
      {nullptr, nullptr, "C.UTF-8", "en_US", "en_US", "impact"},
      {nullptr, nullptr, "POSIX", "en_US", "en_US", "impact"},
      {nullptr, nullptr, nullptr, "en_US", "en_US", "impact"},
      // LC_ALL, then LC_MESSAGES, then LANG; an empty variable counts as unset.
      {"de_DE.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8", "de", "de", "impact"},
      {"", "ja_JP.UTF-8", "fr_FR.UTF-8", "ja", "ja_JP", "impact"},
      {nullptr, "", "ko_KR", "ko", "ko_KR", "impact"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "-") +
                 " LC_MESSAGES=" + (c.lcMessages ? c.lcMessages : "-") + " LANG=" + (c.lang ? c.lang : "-"));
    _env.Clear();
    if (c.lcAll) _env.Set("LC_ALL", c.lcAll);
    if (c.lcMessages) _env.Set("LC_MESSAGES", c.lcMessages);
    if (c.lang) _env.Set("LANG", c.lang);
    RestartEngine();  // a fresh model
    LangueModel::inst().Init();
    EXPECT_EQ(LangueModel::inst().langueCode, c.code);
    EXPECT_EQ(LangueModel::inst().isoCode, c.iso);
    EXPECT_EQ(toolkit::UIConfig::defaultFont(), c.font);
  }
}

TEST_F(LocalisationTest, OtherLanguagesInMalaysiaAreMalay) {
  _env.Set("LANG", "ms_MY.UTF-8");
  LangueTool::calleeCountryCode() = [] { return std::string("MY"); };
  EXPECT_EQ(LangueTool::GetSystemDefaultLangue(), "ms");
  _env.Set("LANG", "en_GB");
  EXPECT_EQ(LangueTool::GetSystemDefaultLangue(), "ms");
  // A language with a code of its own does not ask for the country.
  _env.Set("LANG", "de_DE");
  EXPECT_EQ(LangueTool::GetSystemDefaultLangue(), "de");

  LangueTool::calleeCountryCode() = [] { return std::string("SG"); };
  _env.Set("LANG", "ms_MY.UTF-8");
  EXPECT_EQ(LangueTool::GetSystemDefaultLangue(), "en_US");
  LangueTool::calleeCountryCode() = []() -> std::string { throw std::runtime_error("no country service"); };
  EXPECT_EQ(LangueTool::GetSystemDefaultLangue(), "en_US");
}

TEST_F(LocalisationTest, AStoredChoiceIsKeptButStartUpFollowsTheDevice) {
  auto& model = LangueModel::inst();
  EXPECT_EQ(model.langueCode, "zh_CN");
  EXPECT_EQ(model.isoCode, "zh_CN");

  model.ChangeLangue("zh_CN");  // the current language: nothing to store
  EXPECT_FALSE(engine::Prefs::HasKey("langue_code"));
  model.ChangeLangue("ja");
  EXPECT_EQ(model.langueCode, "ja");
  EXPECT_EQ(model.isoCode, "zh_CN");  // left as it was
  EXPECT_EQ(engine::Prefs::GetString("langue_code"), "ja");

  engine::Prefs::Save();
  RestartEngine();
  EXPECT_EQ(engine::Prefs::GetString("langue_code"), "ja");
  InitWithLocale("fr_FR.UTF-8");
  EXPECT_EQ(LangueModel::inst().langueCode, "fr");
}

TEST_F(LocalisationTest, CodesHavePlatformFormsAndNativeNames) {
  EXPECT_EQ(LangueCode::Code2Iso("zh_TW"), "zh_TW");
  EXPECT_EQ(LangueCode::Code2Iso("pt"), "pt_BR");
  EXPECT_EQ(LangueCode::Code2Iso("ko"), "ko_KR");
  // "default" has no platform form of its own and comes back unchanged.
  EXPECT_EQ(LangueCode::Code2Iso("default"), "default");
  EXPECT_EQ(LangueDef::GetLangueName("ja"), "日本語");
  EXPECT_EQ(LangueDef::GetLangueName("fr"), "Le français");
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);

  // Both a known code without a name and an unknown code give an empty name and an error that
  // quotes the code.
  for (const char* code : {"default", "xx"}) {
    _log->Clear();
    EXPECT_EQ(LangueDef::GetLangueName(code), "");
    EXPECT_TRUE(_log->Contains(std::string("@LangueDefine un handle langue name: ") + code, engine::LogLevel::Error));
  }
  // Every code but "default" has a name.
  _log->Clear();
  for (const auto& code : LangueCode::All()) {
    if (code != "default") {
      EXPECT_FALSE(LangueDef::GetLangueName(code).empty()) << code;
    }
  }
  // The loop over "default" and "xx" logged errors on purpose, so this count holds only because
  // the log was cleared after it.
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace localisation_test
