// Translation files: loading them in a later frame, handing the UI table on,
// lookups with and without a translation, and missing or damaged files.

#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "LocalisationFixture.h"
#include "engine/Asset.h"
#include "engine/Resources.h"
#include "game/localisation/GameText.h"
#include "game/localisation/LangueDef.h"

namespace localisation_test {
namespace {

using localisation::GameText;
using localisation::LangueCode;
using localisation::LangueModel;

const std::string kNetworkSource = "当前网络不可用，请检查后重试。";
const std::string kTitleSource = "Vavuvirarudo[br][/br][size=40]Mix & Run[/size]";
// The fail panel's texts: title, lesson, the needed part's line (a pattern), the wings' name, the general lesson,
// retry.
const std::string kFailSources[] = {"你掉下去了！", "翅膀能带你飞过缺口。",   "你需要：{0}",
                                    "鹰之翼",       "这一段需要合适的部位。", "重试本关"};

// The UI toolkit's translation of the level label of the gaming screen; "" when it has none.
std::string LevelLabel() {
  // A null pointer means there is no entry. Returning "" for it lets the tests compare without a
  // null check, at the price that an empty translation looks the same.
  const std::string* text = toolkit::Package::Translate("wy4i2wje", "n1");
  return text ? *text : "";
}

// The entries must be complete elements, each with its own line end, as they are placed between
// the root tags unchanged.
std::string CodeFile(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts>\n" + entries + "</texts>\n";
}
// The name joins the two arguments of Translate with a dash: "wy4i2wje" and "n1".
const std::string kUIFile = "<resources><string name=\"wy4i2wje-n1\">Stufe {0}</string></resources>";

TEST_F(LocalisationTest, InitLoadsBothFilesInALaterFrameAndTheTextsFollow) {
  _env.Set("LANG", "fr_FR.UTF-8");
  LangueModel::inst().Init();
  EXPECT_EQ(toolkit::UIConfig::defaultFont(), "impact");

  // Nothing has arrived yet: the source texts show.
  EXPECT_EQ(GameText::TIPS_22(), kNetworkSource);
  EXPECT_EQ(GameText::UI_4(), kTitleSource);
  EXPECT_EQ(LevelLabel(), "");

  Step(2);
  EXPECT_EQ(GameText::TIPS_22(), "Le réseau est indisponible. Vérifiez votre connexion et réessayez.");
  EXPECT_EQ(GameText::UI_4(), "Vavuvirarudo[br][/br][size=40]Mélange et Cours[/size]");
  EXPECT_EQ(GameText::_("没有译文的文字"), "没有译文的文字");
  EXPECT_EQ(GameText::__(kNetworkSource), kNetworkSource);  // no template table in this game
  EXPECT_EQ(LevelLabel(), "Niveau {0}");
  EXPECT_FALSE(_log->Contains("un find langue"));
}

TEST_F(LocalisationTest, FilesAskedForByAnEngineThatWentNeverReachTheNext) {
  InitWithLocale("ja_JP.UTF-8");
  ASSERT_EQ(LevelLabel(), "レベル {0}");
  LangueModel::inst().langueCode = "de";
  LangueModel::inst().LoadLangue();
  RestartEngine();
  Step(2);
  EXPECT_EQ(LangueModel::inst().codeTextCount(), 0u);
  EXPECT_EQ(GameText::TIPS_22(), kNetworkSource);
  EXPECT_EQ(LevelLabel(), "");  // neither table reached the new engine's UI
}

TEST_F(LocalisationTest, EveryShippedLanguageTranslatesWhatTheGameShows) {
  auto english = engine::Resources::Load<engine::TextAsset>("Langue/en_US_code");
  ASSERT_TRUE(english);
  LangueModel englishModel;
  ASSERT_TRUE(englishModel.ReadCodeText(english->text(), "en_US"));
  const std::string englishNetwork = englishModel.TransCodeText(kNetworkSource);

  for (const auto& code : LangueCode::All()) {
    SCOPED_TRACE(code);
    _log->Clear();
    auto codeText = engine::Resources::Load<engine::TextAsset>("Langue/" + code + "_code");
    auto uiText = engine::Resources::Load<engine::TextAsset>("Langue/" + code + "_ui");
    ASSERT_TRUE(codeText && uiText);

    LangueModel model;
    ASSERT_TRUE(model.ReadCodeText(codeText->text(), code));
    EXPECT_EQ(_log->lines().size(), 0u);
    const std::string network = model.TransCodeText(kNetworkSource);
    const std::string title = model.TransCodeText(kTitleSource);
    if (code != "zh_CN") {
      EXPECT_NE(network, kNetworkSource);
    }
    if (code != "en_US" && code != "default") {
      EXPECT_NE(network, englishNetwork);
    }
    for (const std::string& source : kFailSources) {
      const std::string text = model.TransCodeText(source);
      EXPECT_FALSE(text.empty()) << source;
      if (code.rfind("zh_", 0) != 0) {  // Traditional Chinese writes some of them alike
        EXPECT_NE(text, source);
      }
      EXPECT_EQ(text.find("{0}") != std::string::npos, source.find("{0}") != std::string::npos) << source;
    }
    EXPECT_NE(title.find("[br][/br][size=40]"), std::string::npos);
    EXPECT_EQ(title.size() - title.rfind("[/size]"), 7u);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(uiText->text().c_str()));
    std::map<std::string, std::string> strings;
    for (auto s : doc.child("resources").children("string")) strings[s.attribute("name").value()] = s.text().get();
    EXPECT_NE(strings["wy4i2wje-n1"].find("{0}"), std::string::npos);  // the level label
    EXPECT_FALSE(strings["wy4i2wje-n3"].empty());                      // tap to start
    EXPECT_FALSE(strings["wy4i2wja-n2"].empty());                      // the next button
    EXPECT_FALSE(strings["wy4i2wj9-n1"].empty());                      // the settlement title
    EXPECT_FALSE(strings["rtry2wjb-n2"].empty());                      // the retry button

    // The settlement's and the pause panel's texts, each place and part name.
    for (const auto& e : GameText::Entries()) {
      const std::string name = e.name;
      const bool shown = name == "UI_7" || name == "UI_8" || name.rfind("PLACE_", 0) == 0 ||
                         name.rfind("PART_", 0) == 0 || (name.rfind("UI_", 0) == 0 && std::stoi(name.substr(3)) >= 13);
      if (!shown) continue;
      EXPECT_TRUE(model.HasCodeText(e.source)) << name;
      const std::string text = model.TransCodeText(e.source);
      EXPECT_FALSE(text.empty()) << name;
      if (code.rfind("zh", 0) != 0) {
        EXPECT_NE(text, e.source) << name;
      }
      if (name == "UI_8" || name == "UI_14") {
        EXPECT_NE(text.find("{0}"), std::string::npos) << name << ": " << text;
      }
    }
  }
}

// Places follow each language's ordinal forms, times its decimal mark, and
// part names and lists its words.
TEST_F(LocalisationTest, PlacesTimesAndPartsReadAsTheLanguageWritesThem) {
  struct Case {
    const char* code;
    int place;
    const char* placeText;
    const char* seconds;
    const char* part;
  };
  const Case cases[] = {
      {"en_US", 2, "2nd", "Time 12.3 s", "Eagle wings"},      {"en_US", 7, "7th", "Time 12.3 s", "Eagle wings"},
      {"fr", 1, "1er", "Temps 12,3\u00a0s", "Ailes d'aigle"}, {"de", 3, "3.", "Zeit 12,3 s", "Adlerflügel"},
      {"ja", 1, "1位", "タイム 12.3 秒", "ワシの翼"},         {"ru", 4, "4-е место", "Время 12,3 с", "Крылья орла"},
      {"th", 5, "อันดับ 5", "เวลา 12.3 วินาที", "ปีกนกอินทรี"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LangueModel::inst().langueCode = c.code;
    LangueModel::inst().LoadLangue();
    Step(2);
    EXPECT_EQ(GameText::Place(c.place), c.placeText);
    EXPECT_EQ(GameText::Seconds(12.34), c.seconds);
    EXPECT_EQ(GameText::PartName("Eagle_Wings"), c.part);
  }
  EXPECT_EQ(GameText::PartName("Unknown_Part"), "Unknown Part");
  EXPECT_EQ(GameText::DecimalMark("pt_BR"), ",");
  EXPECT_EQ(GameText::DecimalMark("zh_TW"), ".");
}

// One text holds every kind of odd entry between good ones. Unlike a file that does not parse, a
// bad entry costs only itself.
TEST_F(LocalisationTest, DamagedEntriesAreSkippedAndTheRestIsRead) {
  auto& model = LangueModel::inst();
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!-- a comment before -->\n"
      "<texts>\n"
      "  <text original=\"一\">One</text>\n"
      "  <text original=\"二\"/>\n"
      "  <text original=\"三\"><b>Three</b></text>\n"
      "  <text original=\"一\">Uno</text>\n"
      "  <text>Nameless</text>\n"
      "  <text original=\"四\"><![CDATA[Four [b]bold[/b] & more]]></text>\n"
      "  <phrase original=\"五\">Five &amp; &#x4E94;</phrase>\n"
      "  <text original=\"六\">Six</text>\n"
      "</texts>\n"
      "<!-- a comment after -->\n";
  ASSERT_TRUE(model.ReadCodeText(xml, "Langue/xx_code"));
  // The five are the first "一", the entry without a key, "四", "五" and "六". The entries "二" and "三"
  // have no text, and the second "一" is a repeat.
  EXPECT_EQ(model.codeTextCount(), 5u);
  EXPECT_EQ(model.TransCodeText("一"), "One");
  EXPECT_EQ(model.TransCodeText("二"), "二");
  // The text sits inside a child element, which does not count as text of the entry.
  EXPECT_EQ(model.TransCodeText("三"), "三");
  // Without the attribute the entry is filed under the empty key.
  EXPECT_EQ(model.TransCodeText(""), "Nameless");
  EXPECT_EQ(model.TransCodeText("四"), "Four [b]bold[/b] & more");
  // The element name plays no part, as "phrase" is read like "text", and both character references
  // are decoded.
  EXPECT_EQ(model.TransCodeText("五"), "Five & 五");
  EXPECT_EQ(model.TransCodeText("六"), "Six");
  EXPECT_TRUE(
      _log->Contains("@LangueModel Langue/xx_code: the entry \"二\" has no text, skipped", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("the entry \"三\" has no text, skipped", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("a second entry for \"一\", skipped (the first one stays)", engine::LogLevel::Error));
}

// The resources folder of this fixture starts empty, so every file the test finds is one it wrote
// itself.
TEST_F(OwnAssetsTest, MissingFilesLeaveTheSourceTextsAndWarn) {
  InitWithLocale("de_DE.UTF-8");
  EXPECT_TRUE(_log->Contains("un find langue code text @de", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("un find langue ui text @de", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("Failed to load resource   Langue/de_code", engine::LogLevel::Warning));
  EXPECT_EQ(GameText::TIPS_22(), kNetworkSource);
  EXPECT_EQ(LevelLabel(), "");

  // A file that is missing later keeps the table that came before it.
  WriteLangue("de_code", CodeFile("<text original=\"" + kNetworkSource + "\">Kein Netz.</text>\n"));
  WriteLangue("de_ui", kUIFile);
  // WriteLangue unloads cached resources, so this load reads the new files. Init is not needed,
  // because the language is already "de".
  LangueModel::inst().LoadLangue();
  Step(2);
  EXPECT_EQ(GameText::TIPS_22(), "Kein Netz.");
  EXPECT_EQ(LevelLabel(), "Stufe {0}");

  _log->Clear();
  LangueModel::inst().ChangeLangue("it");
  // ChangeLangue loads nothing by itself; the files are requested here.
  LangueModel::inst().LoadLangue();
  Step(2);
  EXPECT_TRUE(_log->Contains("un find langue code text @it", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("un find langue ui text @it", engine::LogLevel::Warning));
  EXPECT_EQ(GameText::TIPS_22(), "Kein Netz.");
  EXPECT_EQ(LevelLabel(), "Stufe {0}");

  // A code that would lead out of the resources folder finds nothing there.
  std::filesystem::create_directories(_assets.path() + "/Langue");
  std::ofstream(_assets.path() + "/Langue/de_code.xml")
      << CodeFile("<text original=\"" + kNetworkSource + "\">Von draussen.</text>\n");
  _log->Clear();
  // The code becomes part of the path: Resources/Langue/../../Langue/de_code is the file just
  // written beside the Resources folder. The load has to be refused although that file exists.
  LangueModel::inst().ChangeLangue("../../Langue/de");
  LangueModel::inst().LoadLangue();
  Step(2);
  EXPECT_TRUE(_log->Contains("un find langue code text @../../Langue/de", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("un find langue ui text @../../Langue/de", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("refused path", engine::LogLevel::Error));
  // Neither the outside text nor the source text shows: a refused file keeps the table like a
  // missing one.
  EXPECT_EQ(GameText::TIPS_22(), "Kein Netz.");
}

TEST_F(OwnAssetsTest, MalformedFilesShowTheSourceTextsAndWarn) {
  WriteLangue("de_code", CodeFile("<text original=\"" + kNetworkSource + "\">Kein Netz.</text>\n"));
  WriteLangue("de_ui", kUIFile);
  InitWithLocale("de_DE.UTF-8");
  // Both tables must be filled first, otherwise the losses checked below could not be seen.
  ASSERT_EQ(GameText::TIPS_22(), "Kein Netz.");
  ASSERT_EQ(LevelLabel(), "Stufe {0}");

  // Cut off halfway: the earlier translations go with it, the UI keeps its table.
  _log->Clear();
  WriteLangue("de_code", "<?xml version=\"1.0\"?>\n<texts><text original=\"" + kNetworkSource + "\">Kein");
  // The end tag does not match its start tag, so the whole UI file fails to parse.
  WriteLangue("de_ui", "<resources><string name=\"wy4i2wje-n1\">Stufe {0}</strin></resources>");
  LangueModel::inst().LoadLangue();
  Step(2);
  EXPECT_TRUE(_log->Contains("@LangueModel Langue/de_code does not parse: ", engine::LogLevel::Error));
  EXPECT_TRUE(_log->Contains("@Package string source does not parse: ", engine::LogLevel::Error));
  EXPECT_TRUE(_log->Contains("un find langue code text @de", engine::LogLevel::Warning));
  EXPECT_TRUE(_log->Contains("un find langue ui text @de", engine::LogLevel::Warning));
  // A damaged code file empties the table, whereas a missing one leaves it alone.
  EXPECT_EQ(GameText::TIPS_22(), kNetworkSource);
  EXPECT_EQ(LangueModel::inst().codeTextCount(), 0u);
  EXPECT_EQ(LevelLabel(), "Stufe {0}");

  // Not XML at all, and an empty file.
  for (const std::string bad : {"Kein Netz.", ""}) {
    _log->Clear();
    WriteLangue("de_code", bad);
    // Only the code file is loaded again, so the UI table is not involved in this loop.
    LangueModel::inst().LoadCodeText();
    Step(2);
    EXPECT_TRUE(_log->Contains("un find langue code text @de", engine::LogLevel::Warning)) << bad;
    EXPECT_EQ(GameText::TIPS_22(), kNetworkSource);
  }
}

TEST(GameTextTable, PropertiesKeyOnTheirSourceTexts) {
  EXPECT_STREQ(GameText::Source("TIPS_22"), kNetworkSource.c_str());
  EXPECT_STREQ(GameText::Source("UI_4"), kTitleSource.c_str());
  EXPECT_EQ(GameText::Source("TIPS_24"), nullptr);  // there is no such property
  std::set<std::string> names;
  for (const auto& e : GameText::Entries()) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    EXPECT_STRNE(e.source, "") << e.name;
  }
  EXPECT_EQ(names.size(), 128u);
}

}  // namespace
}  // namespace localisation_test
