// Units, groups and the request queue with simulated units on the manual ad clock.

#include <thread>

#include "AdFixture.h"
#include "game/ads/ADCenter.h"
#include "game/ads/AdMonitor.h"
#include "game/ads/AdReqCenter.h"

using namespace Ad;
using ads_test::AdTest;
using ads_test::Doc;

namespace {
std::vector<std::string> Codes(const std::string& prefix, int n, const std::string& fmt, int weight) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i)
    out.push_back(prefix + std::to_string(i) + ":" + fmt + ":admob:" + std::to_string(weight) + ":0");
  return out;
}
}  // namespace

TEST_F(AdTest, SaturatedQueueStartsHeaviestFirstAndGrowsItsLimitAfterTheTimeOut) {
  Sim(0, 1000);  // loads never report on their own in this test
  std::vector<std::string> units = Codes("busy", 6, "interstitial", 1);
  units.push_back("light:interstitial:admob:1:0");
  units.push_back("heavy:interstitial:admob:10:0");
  ASSERT_TRUE(Deploy(Doc(units, {}, {})));
  AdReqCenter& rc = *AdReqCenter::inst();
  At(1);
  for (int i = 0; i < 6; ++i) U("busy" + std::to_string(i)).Request(false, -1);
  // Five in flight equals the limit, so the sixth still started; the next waits.
  EXPECT_EQ(rc.curLoadingCnt(), 6);
  U("light").Request(false, -1);
  U("heavy").Request(false, -1);
  rc.LoadAd("heavy");  // already pending: nothing added
  EXPECT_EQ(rc.pending(), (std::vector<std::string>{"heavy", "light"}));

  // One report frees a slot: the heavy unit goes first, whatever the order of arrival.
  U("busy0").OnLoaded();
  At(2);
  EXPECT_EQ(rc.pending(), (std::vector<std::string>{"light"}));
  EXPECT_EQ(Count("ad_request", "heavy"), 1);

  // Nobody reports for longer than the time-out: the next Process raises the limit by one.
  At(63);
  rc.Process();
  EXPECT_EQ(rc.maxCnt(), 6);
  EXPECT_TRUE(rc.pending().empty());
  EXPECT_EQ(Count("ad_request", "light"), 1);
  // A later report shrinks it back towards five.
  U("busy1").OnLoaded();
  At(64);
  EXPECT_EQ(rc.maxCnt(), 5);
}

TEST_F(AdTest, PendingBannersGoButNativeBannersStay) {
  Sim(0, 1000);
  std::vector<std::string> units = Codes("fill", 6, "interstitial", 9);
  units.push_back("b:banner:admob:1:0");
  units.push_back("nb:native.banner:admob:1:0");
  ASSERT_TRUE(Deploy(Doc(units, {}, {})));
  At(1);
  for (auto& c : {"fill0", "fill1", "fill2", "fill3", "fill4", "fill5", "b", "nb"}) U(c).Request(false, -1);
  ADCenter::RemoveAllBanner();
  EXPECT_EQ(AdReqCenter::inst()->pending(), (std::vector<std::string>{"nb"}));
}

TEST_F(AdTest, ErroredUnitIsSkippedWithCdAndRequestedAgainAfterItsCoolDown) {
  Sim(1);
  ASSERT_TRUE(Deploy(Doc({"a:interstitial:admob:1:35"}, {"g:0:a"}, {})));
  std::string word;
  At(5);
  G("g").LoadSingleUnit(word);
  EXPECT_EQ(word, "add");
  At(6);  // the load fails
  ASSERT_EQ(U("a").state(), AD_UNIT_STATE::ERROR);
  EXPECT_EQ(Count("ad_error", "a"), 1);
  At(16);
  G("g").LoadSingleUnit(word);
  EXPECT_EQ(word, "cd");
  EXPECT_FALSE(U("a").isLoading());
  At(42);
  G("g").LoadSingleUnit(word);
  EXPECT_EQ(word, "add");
  EXPECT_TRUE(U("a").isLoading());
}

TEST_F(AdTest, FallbackPassesOverCoolingUnitsAndReportsWhenAllFailed) {
  // Group "ok": A fails, B is cooling, C loads. Group "bad": the same, but its last unit fails too.
  Sim(0, 1, {{"A", 1}, {"B", 1}, {"A2", 1}, {"B2", 1}, {"C2", 1}});
  ASSERT_TRUE(Deploy(Doc({"A:interstitial:admob:1:0", "B:interstitial:admob:1:50", "C:interstitial:admob:1:0",
                          "A2:interstitial:admob:1:0", "B2:interstitial:admob:1:50", "C2:interstitial:admob:1:0"},
                         {"ok:0:A,B,C", "bad:0:A2,B2,C2"}, {})));
  At(1);
  U("B").Request(false, -1);
  U("B2").Request(false, -1);
  At(2);
  ASSERT_TRUE(U("B").onReqCD());
  std::string word;
  G("ok").LoadSingleUnit(word);
  G("bad").LoadSingleUnit(word);
  EXPECT_EQ(word, "add");
  _log->Clear();
  At(3);  // A and A2 fail; both groups skip their cooling B and request C
  EXPECT_EQ(Count("ad_request", "B"), 1);
  EXPECT_EQ(Count("ad_request", "C"), 1);
  EXPECT_EQ(Count("ad_request", "C2"), 1);
  EXPECT_FALSE(_log->Contains("All unit Failed"));
  At(4);
  EXPECT_TRUE(G("ok").isAvaiable());
  EXPECT_TRUE(_log->Contains("All unit Failed"));  // from "bad", whose last unit failed
  EXPECT_FALSE(G("bad").isAvaiable());
}

TEST_F(AdTest, SharedUnitFailureReachesOnlyTheGroupWaitingOnIt) {
  Sim(1);
  ASSERT_TRUE(Deploy(Doc({"s:interstitial:admob:1:0", "n1:interstitial:admob:1:0", "n2:interstitial:admob:1:0"},
                         {"G1:0:s,n1", "G2:0:s,n2"}, {})));
  std::string word;
  At(1);
  G("G1").LoadSingleUnit(word);
  At(2);  // s fails: G1 falls back to n1, G2 never asked for s
  EXPECT_EQ(Count("ad_request", "n1"), 1);
  EXPECT_EQ(Count("ad_request", "n2"), 0);
}

TEST_F(AdTest, CloseRestartsTheShowingGroupsCoolDownAndReloadsAWaitingGroup) {
  Sim(0);
  ASSERT_TRUE(Deploy(Doc({"s:reward.video:admob:1:0", "n2:reward.video:admob:1:0"}, {"G1:30:s", "G2:0:s,n2"}, {})));
  std::string word;
  At(100);
  G("G1").LoadSingleUnit(word);
  At(101);
  ASSERT_TRUE(U("s").isAvaiable());
  G("G2").LoadSingleUnit(word);  // finds s loaded and waits on it
  EXPECT_EQ(word, "exist");
  std::vector<bool> closes;
  G("G1").calleeClose = ADExternalHandleDef::calleeBool2Void([&](bool r) { closes.push_back(r); });
  G("G1").Show("scene");
  At(102);
  EXPECT_EQ(U("s").state(), AD_UNIT_STATE::IMPRESSION);
  S("s").CloseCard();  // a video watched to its close earns the reward
  At(110);
  EXPECT_EQ(closes, (std::vector<bool>{true}));
  EXPECT_TRUE(AdMonitor::InGlobalGroupShowCD(30));
  At(139);
  EXPECT_TRUE(AdMonitor::InGlobalGroupShowCD(30)) << "the cool-down runs from the close";
  At(140.5f);
  EXPECT_FALSE(AdMonitor::InGlobalGroupShowCD(30));
  EXPECT_EQ(Count("ad_request", "s"), 2) << "G2 had nothing ready and loaded again";
  EXPECT_EQ(U("s").lastGroupShown(), "");
}

TEST_F(AdTest, ReportsFromAnotherThreadReachGroupsOnlyOnTheMainThread) {
  Sim(0, 1000);
  ASSERT_TRUE(Deploy(Doc({"a:interstitial:admob:1:0", "b:interstitial:admob:1:0"}, {"g:0:a,b"}, {})));
  std::string word;
  At(1);
  G("g").LoadSingleUnit(word);
  std::thread net([] { ADUnitBase::FetchUnit("a")->OnError("no fill"); });
  net.join();
  // Nothing changed yet: the report waits for the main thread.
  EXPECT_TRUE(U("a").isLoading());
  EXPECT_EQ(AdReqCenter::inst()->curLoadingCnt(), 1);
  EXPECT_EQ(Count("ad_request", "b"), 0);
  At(2);
  EXPECT_TRUE(U("a").failed());
  EXPECT_EQ(U("a").devLastError, "no fill");
  EXPECT_EQ(Count("ad_request", "b"), 1);
  EXPECT_EQ(AdReqCenter::inst()->curLoadingCnt(), 1);
}

TEST_F(AdTest, RedeployDropsPostedReportsOfOldUnits) {
  Sim(0, 1000);
  const std::string doc = Doc({"a:interstitial:admob:1:0"}, {"g:0:a"}, {});
  ASSERT_TRUE(Deploy(doc));
  std::string word;
  At(1);
  G("g").LoadSingleUnit(word);
  std::thread net([] { ADUnitBase::FetchUnit("a")->OnLoaded(); });
  net.join();
  ASSERT_TRUE(Deploy(doc));
  At(2);  // the old unit is gone; the new one never loaded
  EXPECT_EQ(U("a").state(), AD_UNIT_STATE::INIT);
}
