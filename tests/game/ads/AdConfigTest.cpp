// Reading and normalising the ad configuration document, and refusing bad ones.

#include "AdFixture.h"
#include "game/ads/ADCenter.h"
#include "game/ads/ADSceneBase.h"
#include "game/ads/AdCfg.h"
#include "game/ads/AdMonitor.h"

using namespace Ad;
using ads_test::AdTest;
using ads_test::Doc;

// An empty or unknown platform decodes to GOOGLE, while a format that matches nothing becomes
// NONE. The whole format text has to match apart from case, so "video" alone is not taken for
// "reward.video".
TEST(AdNames, PlatformAndFormatDecodeIgnoringCase) {
  struct {
    const char* text;
    AD_CHANNEL ch;
  } channels[] = {{"Facebook", AD_CHANNEL::FACEBOOK}, {"FACEBOOK", AD_CHANNEL::FACEBOOK},
                  {"admob", AD_CHANNEL::GOOGLE},      {"", AD_CHANNEL::GOOGLE},
                  {"unknownnet", AD_CHANNEL::GOOGLE}, {"AppLovin", AD_CHANNEL::APPLOVIN}};
  for (auto& c : channels) EXPECT_EQ(ADUtil::Name2AD_CHANNEL(c.text), c.ch) << c.text;
  struct {
    const char* text;
    AD_TYPE type;
  } formats[] = {{"Reward.Video", AD_TYPE::VIDEO},
                 {"video", AD_TYPE::NONE},
                 {"native.banner", AD_TYPE::NATIVE_BANNER},
                 {"BANNER", AD_TYPE::BANNER}};
  for (auto& f : formats) EXPECT_EQ(ADUtil::Name2AD_TYPE(f.text), f.type) << f.text;
  // These texts don't follow the constants' names, so they are pinned here: a scene is looked up
  // by its text, and a changed one would no longer match its document entry.
  EXPECT_EQ(AdSceneName::SCN_VIDEO_RWD, "scn_video_settle");
  EXPECT_EQ(AdSceneName::SCN_VIDEO_HOME_ASK, "scn_video_ask");
}

TEST_F(AdTest, NormalisationSetsCoolDownsTimeOutAndCountryOverride) {
  AdCfg cfg;
  ASSERT_TRUE(AdCfg::Read(
      R"({"unitStandLoadSec": 30,
          "units": [{"code":"f0","platform":"facebook","format":"banner","reqcd":0},
                    {"code":"f10","platform":"Facebook","format":"banner","reqcd":10},
                    {"code":"a0","platform":"admob","format":"banner","reqcd":0}],
          "scenes": [{"code":"s","groups":[{"group":"own"}],
                      "countries":[{"code":"DE","groups":[{"group":"first"}]},
                                   {"code":"DE","groups":[{"group":"second"}]}]},
                     {"code":"t","groups":[{"group":"keep"}],"countries":[{"code":"FR"}]}]})",
      "doc", cfg));
  ADUtil::curCountryCode() = "DE";
  ADUtil::FormatAdCfg(cfg);
  EXPECT_EQ(cfg.units[0].reqcd, 35);
  EXPECT_EQ(cfg.units[1].reqcd, 10);
  EXPECT_EQ(cfg.units[2].reqcd, 0);
  EXPECT_EQ(ADUtil::unitLoadOvertimeSec(), 30);
  ASSERT_EQ(cfg.scenes[0].groups.size(), 1u);
  EXPECT_EQ(cfg.scenes[0].groups[0].group, "first");
  EXPECT_TRUE(cfg.scenes[0].countries.empty());
  EXPECT_EQ(cfg.scenes[1].groups[0].group, "keep");  // no match keeps the scene as it is
  EXPECT_EQ(cfg.scenes[1].countries.size(), 1u);

  for (float t : {0.0f, -5.0f}) {
    AdCfg c;
    c.unitStandLoadSec = t;
    ADUtil::FormatAdCfg(c);
    EXPECT_EQ(ADUtil::unitLoadOvertimeSec(), 30) << "a non-positive value keeps the time-out";
  }
}

// Every section may be absent. Deployment still succeeds, and asking for a scene that doesn't
// exist answers false.
TEST_F(AdTest, AnEmptyDocumentDeploysEmptyTiers) {
  Sim();
  ASSERT_TRUE(Deploy("{}"));
  EXPECT_TRUE(ADUnitBase::units().empty());
  EXPECT_FALSE(ADTrader::inst()->IsAvaiable("scn_banner"));
}

TEST_F(AdTest, BadDocumentsAreRefusedWithTheFieldNamedAndTheLastDeploymentKept) {
  Sim();
  const std::string good = Doc({"u1:banner:admob:1:0"}, {"g1:0:u1"}, {"scn_banner:g1/1/0"});
  ASSERT_TRUE(Deploy(good));
  struct {
    std::string text;
    std::string line;
  } cases[] = {
      {"{not json", "@AdCfg can't read \"test/AdCfg\": the text is not JSON"},
      {R"({"units":[{"code":"x","weight":"heavy"}]})", "field \"units[0].weight\" must be an integer"},
      {R"({"units":[{"code":"x","weight":1e12}]})", "field \"units[0].weight\" is out of range"},
      {R"({"units":[{"code":"x","reqcd":1e300}]})", "field \"units[0].reqcd\" is out of range"},
      {R"({"groups":{"code":"g"}})", "field \"groups\" must be an array"},
      {R"({"scenes":[{"code":"s","groups":[{"group":7}]}]})", "field \"scenes[0].groups[0].group\" must be a string"},
      {Doc({"u1:banner:admob:1:0", "u1:banner:admob:1:0"}, {}, {}),
       "@ADCenter can't deploy \"test/AdCfg\": field \"units[1].code\" repeats a code"},
      {Doc({}, {"g:0:u", "g:0:u"}, {}), "field \"groups[1].code\" repeats a code"},
      // Right types, values without a meaning.
      {R"({"unitStandLoadSec":-5})", "field \"unitStandLoadSec\" must not be negative"},
      {R"({"scenes":[{"code":"s","interval":-1}]})", "field \"scenes[0].interval\" must not be negative"},
      {R"({"scenes":[{"code":"s","countries":[{"code":"DE","interval":-30}]}]})",
       "field \"scenes[0].countries[0].interval\" must not be negative"},
      {R"({"scenes":[{"code":"s","groups":[{"group":"g","policy":99}]}]})",
       "field \"scenes[0].groups[0].policy\" must be 0, 1 or 2"},
      {R"({"scenes":[{"code":"s","groups":[{"group":"g","policy":-1}]}]})",
       "field \"scenes[0].groups[0].policy\" must be 0, 1 or 2"},
      // Null is a value of the wrong type, not an absent key.
      {R"({"scenes":[{"code":"s","groups":null}]})", "field \"scenes[0].groups\" must be an array"},
      {R"({"groups":null})", "field \"groups\" must be an array"},
      {R"({"units":[{"code":null}]})", "field \"units[0].code\" must be a string"},
      {R"({"unitStandLoadSec":null})", "field \"unitStandLoadSec\" must be a number"},
      // Overrides nested past the depth of every other document.
      {[] {
         std::string deep = R"({"scenes":[)";
         for (int i = 0; i < 50000; ++i) deep += R"({"code":"s","countries":[)";
         for (int i = 0; i < 50000; ++i) deep += "]}";
         return deep + "]}";
       }(),
       "@AdCfg can't read \"test/AdCfg\": lists and records nest more than 200 deep"},
  };
  for (auto& c : cases) {
    _log->Clear();
    EXPECT_FALSE(Deploy(c.text)) << c.text;
    EXPECT_TRUE(_log->Contains(c.line, engine::LogLevel::Error)) << c.line;
    EXPECT_NE(ADUnitBase::FetchUnit("u1"), nullptr) << "the earlier deployment stays: " << c.text;
    EXPECT_NE(ADSceneBase::FetchScene("scn_banner"), nullptr);
  }
  // Overrides nested to a depth content may use still read, and the policies in use pass.
  std::string nested = R"({"scenes":[)";
  for (int i = 0; i < 40; ++i)
    nested += R"({"code":"s","interval":0,"groups":[{"group":"g1","policy":2}],"countries":[)";
  for (int i = 0; i < 40; ++i) nested += "]}";
  nested += "]}";
  AdCfg cfg;
  EXPECT_TRUE(AdCfg::Read(nested, "doc", cfg));
  EXPECT_TRUE(
      AdCfg::Read(R"({"unitStandLoadSec":0,"scenes":[{"code":"s","groups":[{"group":"g","policy":0}]}]})", "doc", cfg));
  // A first deployment that fails leaves nothing to show.
  RestartEngine();
  EXPECT_FALSE(ADTrader::inst()->Deploy("[1,2", "cfg/AdCfg"));
  EXPECT_FALSE(ADTrader::inst()->IsAvaiable("scn_banner"));
  ADTrader::inst()->Show("scn_banner");  // silently nothing
}

TEST_F(AdTest, UnknownPlatformsAndFormatsDecodeAndUnknownFormatsGetNoUnit) {
  Sim();
  // Both units name an unknown platform, but only "odd" has an unknown format too. The group lists
  // both and ends up with one unit, so a listed code without a unit is left out rather than
  // failing the deployment.
  ASSERT_TRUE(Deploy(Doc({"odd:popup:martian:1:-4", "ok:Interstitial:MARTIAN:1:-4"}, {"g:-3:odd,ok"}, {})));
  EXPECT_EQ(ADUnitBase::FetchUnit("odd"), nullptr);
  EXPECT_EQ(U("ok").channel(), AD_CHANNEL::GOOGLE);
  EXPECT_FALSE(U("ok").onReqCD());  // a negative cool-down is none
  EXPECT_EQ(G("g").units().size(), 1u);
  EXPECT_FALSE(AdMonitor::InGlobalGroupShowCD(-3));
}
