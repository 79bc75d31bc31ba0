// Units, groups and the request queue with simulated units on the manual ad clock.

#include <algorithm>
#include <atomic>
#include <thread>

#include "AdFixture.h"
#include "game/ads/ADCenter.h"
#include "game/ads/AdMonitor.h"
#include "game/ads/AdReqCenter.h"

using namespace Ad;
using ads_test::AdTest;
using ads_test::Collected;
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

TEST_F(AdTest, SaturatedQueueThatNeverGetsAReportLetsOneMoreLoadStartAfterEachTimeOut) {
  Sim(0, 1000);  // no load ever reports
  std::vector<std::string> units = Codes("busy", 6, "interstitial", 1);
  units.push_back("w:interstitial:admob:10:0");
  units.push_back("q1:interstitial:admob:1:0");
  units.push_back("q2:interstitial:admob:1:0");
  ASSERT_TRUE(Deploy(Doc(units, {"gw:0:w", "gq:0:q1,q2"}, {})));
  AdReqCenter& rc = *AdReqCenter::inst();
  std::string word;
  At(1);
  for (int i = 0; i < 6; ++i) U("busy" + std::to_string(i)).Request(false, -1);
  G("gw").LoadSingleUnit(word);
  G("gq").LoadSingleUnit(word);
  EXPECT_EQ(rc.pending().size(), 2u);
  // Nothing reports and nothing else asks: the tick alone moves the queue.
  At(30);
  At(61);
  EXPECT_EQ(Count("ad_request", "w"), 0) << "not before the time-out";
  At(62);
  EXPECT_EQ(Count("ad_request", "w"), 1) << "the heaviest waiting load starts";
  EXPECT_EQ(rc.maxCnt(), 6);
  // A unit that waited in the queue past the time-out is as stale as a load
  // that never reports: its group goes on to the next unit.
  G("gq").LoadSingleUnit(word);
  EXPECT_EQ(word, "add");
  EXPECT_TRUE(ADCenter::HasSubscribe("gq", "q2"));
  At(100);
  EXPECT_EQ(Count("ad_request", "q1") + Count("ad_request", "q2"), 0);
  At(123);
  EXPECT_EQ(Count("ad_request", "q1") + Count("ad_request", "q2"), 1) << "one more after the next time-out";
  EXPECT_EQ(rc.maxCnt(), 7);
}

TEST_F(AdTest, RedeployWhileLoadsAreInFlightGivesTheirSlotsBack) {
  Sim(0, 5);
  const char* const u[] = {"u0", "u1", "u2", "u3", "u4", "u5"};
  std::vector<std::string> units = Codes("u", 6, "interstitial", 1);
  const std::string doc = Doc(units, {}, {});
  ASSERT_TRUE(Deploy(doc));
  At(1);
  for (int i = 0; i < 6; ++i) U(u[i]).Request(false, -1);
  ASSERT_EQ(AdReqCenter::inst()->curLoadingCnt(), 6);
  ASSERT_TRUE(Deploy(doc));  // the old units and their loads are gone
  EXPECT_EQ(AdReqCenter::inst()->curLoadingCnt(), 0);
  At(2);
  for (int i = 0; i < 6; ++i) U(u[i]).Request(false, -1);
  EXPECT_TRUE(AdReqCenter::inst()->pending().empty());
  At(8);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(U(u[i]).isAvaiable()) << i;
  // Requests still waiting at a redeployment belonged to the old units: none starts a new one.
  for (int i = 0; i < 6; ++i) U(u[i]).Request(false, -1);
  U("u0").Request(false, -1);
  ASSERT_TRUE(Deploy(Doc(Codes("u", 7, "interstitial", 1), {}, {})));
  At(9);
  EXPECT_TRUE(AdReqCenter::inst()->pending().empty());
  EXPECT_EQ(U("u0").state(), AD_UNIT_STATE::INIT);
}

TEST_F(AdTest, LoadAllUnitsRequestsOnlyUnitsThatAreNeitherReadyNorBusyNorCooling) {
  Sim(0, 1, {{"cooling", 1}, {"failed", 1}});
  ASSERT_TRUE(
      Deploy(Doc({"ready:interstitial:admob:1:0", "busy:interstitial:admob:1:0", "cooling:interstitial:admob:1:50",
                  "failed:interstitial:admob:1:0", "fresh:interstitial:admob:1:0", "shown:interstitial:admob:1:0"},
                 {"g:0:ready,busy,cooling,failed,fresh,shown"}, {})));
  At(1);
  for (auto c : {"ready", "cooling", "failed", "shown"}) U(c).Request(false, -1);
  At(2);
  U("shown").GroupShow("other", "scene");
  U("busy").Request(false, -1);
  ASSERT_TRUE(U("ready").isAvaiable());
  ASSERT_TRUE(U("cooling").onReqCD());
  ASSERT_TRUE(U("failed").failed());
  ASSERT_FALSE(U("failed").onReqCD());
  events.clear();
  G("g").LoadAllUnits();
  std::vector<std::string> requested;
  for (auto& e : events)
    if (e.evt == "ad_request") requested.push_back(e.unit);
  std::sort(requested.begin(), requested.end());
  EXPECT_EQ(requested, (std::vector<std::string>{"failed", "fresh"}));
  EXPECT_TRUE(ADCenter::HasSubscribe("g", "fresh"));
  EXPECT_FALSE(ADCenter::HasSubscribe("g", "cooling"));
}

TEST_F(AdTest, UnitEventsCarryTheirArguments) {
  Sim(0, 2);
  ASSERT_TRUE(Deploy(Doc({"v:reward.video:applovin:1:0"}, {"g:0:v"}, {})));
  ADUtil::calleeLastGameName() = ADExternalHandleDef::calleeVoid2Int([] { return 42; });
  At(10);
  U("v").Request(false, 7);
  EXPECT_EQ(Last("ad_request").game, 7);
  At(12);
  ASSERT_TRUE(U("v").isAvaiable());
  EXPECT_DOUBLE_EQ(Last("ad_loaded").loadSec, 2);
  At(17);
  G("g").Show("scn_video_hint");
  At(17);  // the impression comes back from the network's thread
  const Collected showed = Last("ad_showed");
  EXPECT_EQ(showed.unit, "v");
  EXPECT_EQ(showed.source, "applovin");
  EXPECT_DOUBLE_EQ(showed.loadSec, 5) << "seconds since the ad loaded";
  EXPECT_EQ(showed.game, 42) << "the agent's last game";
  EXPECT_EQ(showed.scene, "scn_video_hint");
  EXPECT_EQ(showed.group, "g");
  EXPECT_EQ(showed.adType, -1);

  std::thread net([] {
    ADUnitBase& v = *ADUnitBase::FetchUnit("v");
    v.OnClick();
    v.OnPaid(2, 3, 1234567);
    v.OnPaid(1, 0, int64_t{12'345'678'901'234});
  });
  net.join();
  At(18);
  const Collected click = Last("ad_clicked");
  EXPECT_EQ(click.game, 7) << "the game tag of the request";
  EXPECT_DOUBLE_EQ(click.loadSec, -1);
  EXPECT_EQ(click.scene, "");
  EXPECT_EQ(click.group, "");
  EXPECT_EQ(click.source, "applovin");
  ASSERT_EQ(Count("ad_paid", "v"), 2);
  Collected paid;
  for (auto& e : events)
    if (e.evt == "ad_paid") {
      paid = e;
      break;
    }
  EXPECT_EQ(paid.adType, 2);
  EXPECT_EQ(paid.paidType, 3);
  EXPECT_DOUBLE_EQ(paid.paidValue, 1.234567) << "millionths of the currency";
  EXPECT_EQ(paid.game, -1);
  EXPECT_DOUBLE_EQ(Last("ad_paid").paidValue, 12345678.901234) << "a value past 32 bits";
}

TEST_F(AdTest, IsMainThreadMayBeAskedFromAnyThreadWhileTheLayerStarts) {
  RestartEngine();  // a new session: the layer has not started
  std::atomic<bool> stop{false};
  std::atomic<int> asked{0};
  bool beforeStart = false;
  std::thread net([&] {
    beforeStart = ADUtil::IsMainThread();  // before the start every thread counts
    while (!stop) {
      ADUtil::IsMainThread();
      ++asked;
    }
  });
  while (asked == 0) std::this_thread::yield();
  ADUtil::Init(Ad::ADUtilInitArgs{});
  stop = true;
  net.join();
  EXPECT_TRUE(beforeStart);
  EXPECT_TRUE(ADUtil::IsMainThread());
  bool onWorker = true;
  std::thread([&] { onWorker = ADUtil::IsMainThread(); }).join();
  EXPECT_FALSE(onWorker);
  RestartEngine();
  std::thread([&] { onWorker = ADUtil::IsMainThread(); }).join();
  EXPECT_TRUE(onWorker) << "a new session starts without a main thread";
}

TEST_F(AdTest, ANewEngineForgetsTheMainThreadPostOfTheLastOne) {
  bool ran = false, ranOnPoster = false;
  auto postFromAnotherThread = [&] {
    ran = ranOnPoster = false;
    std::thread([&] {
      const std::thread::id poster = std::this_thread::get_id();
      ADUtil::PostMain([&, poster] {
        ran = true;
        ranOnPoster = std::this_thread::get_id() == poster;
      });
    }).join();
  };
  postFromAnotherThread();
  EXPECT_FALSE(ran) << "queued through the started layer's hook";
  app::MainThreadDispatcher::Shared().Drain();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ranOnPoster);

  RestartEngine();  // the layer has not started: every thread counts as its main thread
  postFromAnotherThread();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ranOnPoster);
  EXPECT_EQ(app::MainThreadDispatcher::Shared().Drain(), 0u);
}
