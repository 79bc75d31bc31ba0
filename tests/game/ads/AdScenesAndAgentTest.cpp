// Scenes and throttling, the facade, the game rules and banner sizing.

#include "AdFixture.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "game/ads/ADSceneBase.h"
#include "game/ads/AdAgent.h"
#include "game/ads/AdCamera.h"
#include "game/ads/AdLabor.h"
#include "game/ads/AdMonitor.h"
#include "toolkit/UIComponent.h"

using namespace Ad;
using ads_test::AdTest;
using ads_test::Doc;

// The rows rank the words: "add" beats "cd" and "exist", "cd" beats "exist", and "exist" beats
// "no_group". A scene that asks several groups can thus report one word for them all.
TEST(AdSceneWords, StrongestWordWins) {
  struct {
    const char *n, *o, *r;
  } cases[] = {{"exist", "cd", "cd"},
               {"cd", "add", "add"},
               {"exist", "no_group", "exist"},
               {"add", "exist", "add"},
               {"exist", "exist", "exist"}};
  for (auto& c : cases) EXPECT_EQ(ADUtil::GetSceneCheckResult(c.n, c.o), c.r) << c.n << " " << c.o;
}

TEST_F(AdTest, DailyLimitedGroupIsLoadedAloneWhileUnderItsCount) {
  Sim(0, 1000);
  int daily = 0;
  ADUtil::calleeDailyShowCnt() = ADExternalHandleDef::calleeString2Int([&](const std::string& key) {
    EXPECT_EQ(key, "scn_x_G1");
    return daily;
  });
  const std::vector<std::string> units{"u1:interstitial:admob:1:0", "u2:interstitial:admob:1:0"};
  ASSERT_TRUE(Deploy(Doc(units, {"G1:0:u1", "G2:0:u2"}, {"scn_x:G1/2/3,G2/1/0", "scn_y:missing/1/0"})));
  At(1);
  std::string word;
  ADSceneBase::FetchScene("scn_x")->LoadGroup(word);
  EXPECT_EQ(word, "no_group");
  EXPECT_TRUE(U("u1").isLoading());
  EXPECT_FALSE(U("u2").isLoading());
  daily = 3;  // the limit is reached: both groups are asked
  ADSceneBase::FetchScene("scn_x")->LoadGroup(word);
  EXPECT_EQ(word, "add");
  EXPECT_TRUE(U("u2").isLoading());
  ADSceneBase::FetchScene("scn_y")->LoadGroup(word);
  EXPECT_EQ(word, "no_group");
}

TEST_F(AdTest, GroupsSharingACoolDownValueShareOneTimerFromDeployment) {
  Sim(0);
  At(5);
  ASSERT_TRUE(Deploy(Doc({"a:interstitial:admob:1:0", "b:interstitial:admob:1:0"}, {"G1:30:a", "G2:30:b"},
                         {"s1:G1/1/0", "s2:G2/1/0"})));
  ADTrader& t = *ADTrader::inst();
  t.Load("s1");
  t.Load("s2");
  // The loads asked for at 5 are due at 6. A group with a loaded unit is available even during the
  // cool-down; the scene check through the trader also applies the timer.
  At(7);
  ASSERT_TRUE(G("G1").isAvaiable());
  // The wait ends at 60 on the ad clock, twice 30, and not at 65, although the deployment took
  // place at 5.
  At(59.5f);
  EXPECT_FALSE(t.IsAvaiable("s1")) << "right after deployment the first show waits for twice the cool-down";
  At(60.5f);
  EXPECT_TRUE(t.IsAvaiable("s1"));
  At(100);
  // Showing G1 at 100 starts the shared 30 seconds, so G2, which has shown nothing itself, is held
  // until 130.
  t.Show("s1");
  At(129);
  EXPECT_FALSE(t.IsAvaiable("s2")) << "the other 30-second group waits too";
  At(130.5f);
  EXPECT_TRUE(t.IsAvaiable("s2"));
}

TEST_F(AdTest, ShowWithoutAReadyAdCallsOnlyTheVideoCallbackWithFalse) {
  Sim(0, 1000);
  ASSERT_TRUE(Deploy(Doc({"a:reward.video:admob:1:0"}, {"G:0:a"}, {"s:G/1/0"})));
  At(1);
  ADTrader& t = *ADTrader::inst();
  t.Load("s");
  int plain = 0;
  std::vector<bool> video;
  t.Show("s", ADExternalHandleDef::calleeVoid2Void([&] { ++plain; }));
  t.Show("s", ADExternalHandleDef::calleeBool2Void([&](bool r) { video.push_back(r); }));
  // Running the dispatcher before the checks lets a posted callback arrive, so the plain one is
  // known to stay silent.
  At(2);
  EXPECT_EQ(plain, 0);
  EXPECT_EQ(video, (std::vector<bool>{false}));
  // An unknown scene doesn't call even the video callback, so the count stays at one.
  t.Show("nothing", ADExternalHandleDef::calleeBool2Void([&](bool r) { video.push_back(r); }));
  EXPECT_EQ(video.size(), 1u);
}

TEST_F(AdTest, ShowBannerBringsBackOnlyBannersOnScreen) {
  Sim(0);
  ASSERT_TRUE(
      Deploy(Doc({"b1:banner:admob:1:0", "b2:banner:admob:1:0"}, {"G1:0:b1", "G2:0:b2"}, {"scn_banner:G1/1/0"})));
  toolkit::UIComponent* holder = toolkit::New<toolkit::UIComponent>();
  holder->SetSize(720, 70);
  SimAdUnit::calleeBannerParent() = [holder] { return holder; };
  ADTrader& t = *ADTrader::inst();
  t.Load("scn_banner");
  std::string word;
  G("G2").LoadSingleUnit(word);
  At(2);
  t.Show("scn_banner");
  At(3);
  ASSERT_TRUE(U("b1").showing());
  ASSERT_TRUE(U("b2").isAvaiable());
  t.HideBanner("any");
  EXPECT_FALSE(S("b1").bannerVisible());
  t.ShowBanner("whatever name");
  EXPECT_TRUE(S("b1").bannerVisible());
  EXPECT_FALSE(S("b2").bannerDrawn());
  AdLabor::OnBannerPlaceClose();
  EXPECT_FALSE(S("b1").bannerDrawn());
  At(4);
  EXPECT_EQ(U("b1").state(), AD_UNIT_STATE::CLOSED);
  holder->Dispose();
}

// The screen metrics are the running engine's, like the rest of the ad layer's settings.
class AdBannerSizes : public testing_support::EngineTest {};

TEST_F(AdBannerSizes, FromScreenMetricsAndDensity) {
  struct {
    int w, h;
    float dpi;
    int width, dpH, height;
  } cases[] = {{1080, 1920, 480, 360, 640, 50}, {1080, 1920, 240, 720, 1280, 90}, {240, 320, 160, 240, 320, 32}};
  for (auto& c : cases) {
    ADUtil::ScreenWidth() = c.w;
    ADUtil::ScreenHeight() = c.h;
    ADUtil::ScreenDpi() = c.dpi;
    EXPECT_EQ(ADUtil::CalSmartBannerWidthInLandscape(), c.width);
    EXPECT_EQ(ADUtil::CalScreenSizeInDP(), (std::pair<int, int>{c.width, c.dpH}));
    EXPECT_EQ(ADUtil::CalSmartBannerHeightInDp(), c.height);
  }
  ADUtil::ScreenDpi() = 0;  // no density: no size rather than a division by zero
  EXPECT_EQ(ADUtil::CalSmartBannerWidthInLandscape(), 0);
}

TEST_F(AdTest, InterstitialWaitsSixtySecondsAfterAVideoClosed) {
  Sim(0);
  ASSERT_TRUE(Deploy(Doc({"i:interstitial:admob:1:0"}, {"G:0:i"}, {"scn_insert_game_start:G/1/0"})));
  AdLabor::hasInit() = true;
  At(10);
  AdLabor::OnAppStartCheck();
  At(12);
  ASSERT_TRUE(ADTrader::inst()->IsAvaiable("scn_insert_game_start"));
  AdLabor::OnVideoClose();
  At(71);  // 59 seconds after the close
  AdLabor::ItstJoinGame();
  EXPECT_FALSE(U("i").showing());
  At(72);
  AdLabor::ItstJoinGame();
  EXPECT_TRUE(U("i").showing());
  EXPECT_TRUE(S("i").cardOpen());
  // The tap key closes the card as its close button does, and nothing below sees the key.
  engine::Input::PushKey(engine::KeyCode::Space, true);
  Step();
  EXPECT_FALSE(S("i").cardOpen());
  EXPECT_FALSE(engine::Input::GetButton("Submit"));
  At(73);
  EXPECT_TRUE(U("i").isLoading()) << "the close loads the scene again";
}

TEST_F(AdTest, AgentStartsOnceAndInstallsItsHooks) {
  engine::SceneObject* obj = engine::SceneObject::Create("Ads");
  AdAgent* agent = obj->AddComponent<AdAgent>();
  Step();
  ASSERT_EQ(AdAgent::inst(), agent);
  agent->InitAd();
  ASSERT_TRUE(agent->hasInit());
  EXPECT_TRUE(ADTrader::inst()->hasInit);
  EXPECT_NE(ADSceneBase::FetchScene("scn_banner"), nullptr) << "the packed document is deployed";
  EXPECT_EQ(ADUtil::FetchDailyShowCntInScene("scn_banner", "g"), 0);
  const std::string deployed = ADTrader::inst()->lastCfgText();
  // The empty document serves as a marker: had the second InitAd deployed the packed document
  // again, scn_banner would be back.
  ADTrader::inst()->Deploy("{}");
  agent->InitAd();  // a second start changes nothing
  EXPECT_EQ(ADSceneBase::FetchScene("scn_banner"), nullptr);
  // Without a collector the layer's reminder is logged for each event.
  _log->Clear();
  ADUtil::Collect("ad_request", "admob", "u", "", -1, 0, "", "", -1, 0, 0);
  EXPECT_TRUE(_log->Contains("Please Insert collect function from your game logic"));
  EXPECT_EQ(AdCamera::CvtPos2Screen({1, 2, 3}), engine::Vector3(1, 2, 3));
  // A second agent removes itself.
  engine::SceneObject* dup = engine::SceneObject::Create("Ads2");
  dup->AddComponent<AdAgent>();
  // The duplicate removes itself during a frame, so a step must run before the first agent is
  // confirmed as the instance.
  Step();
  EXPECT_EQ(AdAgent::inst(), agent);
}

TEST_F(AdTest, SetGlobalGroupShowSecRestartsEveryCoolDownTimer) {
  Sim(0);
  At(1);
  ASSERT_TRUE(Deploy(Doc({"a:interstitial:admob:1:0"}, {"G10:10:a", "G30:30:a"}, {})));
  At(200);
  ASSERT_FALSE(AdMonitor::InGlobalGroupShowCD(10));
  ASSERT_FALSE(AdMonitor::InGlobalGroupShowCD(30));
  struct {
    float start;  // -1 is "now"
    float at;
    bool cd10, cd30;
  } cases[] = {
      {-1, 209, true, true},  {-1, 210.5f, false, true}, {-1, 230.5f, false, false},
      {195, 200, true, true}, {180, 200, false, true},   {150, 200, false, false},
  };
  for (auto& c : cases) {
    At(200);
    AdMonitor::SetGlobalGroupShowSec(c.start);
    At(c.at);
    EXPECT_EQ(AdMonitor::InGlobalGroupShowCD(10), c.cd10) << c.start << " at " << c.at;
    EXPECT_EQ(AdMonitor::InGlobalGroupShowCD(30), c.cd30) << c.start << " at " << c.at;
  }
}

TEST_F(AdTest, DeployAsyncRunsItsStepsInOrderThroughThePipeline) {
  Sim(0);
  std::vector<std::function<void()>> steps;
  ADUtil::calleePipleInvoke() = [&](std::function<void()> f) { steps.push_back(std::move(f)); };
  ASSERT_TRUE(Deploy(Doc({"old:interstitial:admob:1:0"}, {}, {})));
  int closed = 0;
  const ADExternalHandleDef::calleeVoid2Void onClose([&] { ++closed; });
  ADTrader::inst()->DeployAsync(
      Doc({"new:interstitial:admob:1:0"}, {"g:0:new"}, {"scn_banner:g/1/0"}, R"({"unitStandLoadSec": 20})"), onClose);
  ASSERT_EQ(steps.size(), 4u) << "all four steps are queued at once";
  EXPECT_NE(ADUnitBase::FetchUnit("old"), nullptr) << "nothing runs before the pipeline does";
  steps[0]();  // read and normalise
  EXPECT_EQ(ADUtil::unitLoadOvertimeSec(), 20);
  EXPECT_NE(ADUnitBase::FetchUnit("old"), nullptr);
  steps[1]();
  steps[2]();  // deploy
  EXPECT_EQ(ADUnitBase::FetchUnit("old"), nullptr);
  ASSERT_NE(ADUnitBase::FetchUnit("new"), nullptr);
  EXPECT_EQ(G("g").units().size(), 1u);
  EXPECT_EQ(closed, 0);
  steps[3]();
  EXPECT_EQ(closed, 1);

  // A refused document deploys nothing; the caller is still told the steps are over.
  steps.clear();
  _log->Clear();
  ADTrader::inst()->DeployAsync(R"({"units": 3})", onClose);
  for (auto& s : steps) s();
  EXPECT_TRUE(_log->Contains("field \"units\" must be an array", engine::LogLevel::Error));
  EXPECT_NE(ADUnitBase::FetchUnit("new"), nullptr);
  EXPECT_EQ(closed, 2);

  // Without a pipeline nothing happens but one error line.
  ADUtil::calleePipleInvoke() = nullptr;
  _log->Clear();
  ADTrader::inst()->DeployAsync(Doc({}, {}, {}), onClose);
  EXPECT_TRUE(_log->Contains("@ADTrader DeployAsync needs a pipeline callback", engine::LogLevel::Error));
  EXPECT_NE(ADUnitBase::FetchUnit("new"), nullptr);
  EXPECT_EQ(closed, 2);
}
