// Analytics: caching before readiness and the paced replay, the ignore list,
// the ad collector's parameter rules, the game events, bad parameters, and
// the desktop's file sink.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "game/services/AnalysticsCacher.h"
#include "game/services/AnalysticsEvtPair.h"
#include "game/services/AnalysticsIniter.h"
#include "game/services/AnalysticsUtil.h"
#include "game/services/LocalAnalyticsSink.h"
#include "game/services/NetworkUtil.h"

using services::AnalysticsCacher;
using services::AnalysticsIniter;
using services::AnalysticsUtil;
using services_test::Param;

namespace {

// Gives each test a recording bridge but leaves analytics not ready, so a test can choose whether
// its events are cached or sent at once.
class AnalyticsTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The facade owns the bridge; this is a plain pointer for looking at what was recorded.
    bridge = &AttachBridge();
  }
  // Supplies both halves of readiness. Their order does not matter: the replay test below makes
  // the same calls the other way round.
  void BecomeReady() {
    AnalysticsIniter::inst().Init(nullptr);
    AnalysticsIniter::inst().OnFireBaseReady();
  }
  // An ad event with every optional parameter at its "absent" value.
  static void PlainAd(const std::string& name) {
    // Empty strings, the -1 values and the zeros stand for absent. The 7 is a real value, yet the
    // collector test expects only source and unit to be sent from this call.
    AnalysticsUtil::CollectAD(name, "admob", "unit-1", "", -1, 7, 0, 0, "", "", -1, 0, 0.0);
  }
  services_test::RecordingBridge* bridge = nullptr;
};

TEST_F(AnalyticsTest, EventsBeforeReadinessAreReplayedSixPerStepInOrder) {
  PlainAd("ad_request");  // not ignored yet: the list is read at readiness
  for (int lv = 1; lv <= 13; ++lv) AnalysticsUtil::CollectMixGameStart(lv);
  // One ad event plus thirteen game starts, all held back while the bridge has seen nothing.
  EXPECT_EQ(AnalysticsCacher::inst().CacheCount(), 14u);
  EXPECT_TRUE(bridge->sent.empty());

  // Readiness needs both sides.
  AnalysticsIniter::inst().OnFireBaseReady();
  EXPECT_FALSE(AnalysticsUtil::IsReady());
  AnalysticsIniter::inst().Init(nullptr);
  EXPECT_TRUE(AnalysticsUtil::IsReady());
  EXPECT_TRUE(_log->Contains("AnalysticsCacher validate @ "));

  // Limits a pump to one pipeline step, so the count per pump below is the count per replay step.
  OneStepPerPump();
  std::vector<size_t> perStep;
  for (int i = 0; i < 4; ++i) {
    size_t before = bridge->sent.size();
    Pump();
    perStep.push_back(bridge->sent.size() - before);
  }
  // Fourteen events in batches of six give 6, 6 and 2, and the fourth pump finds nothing left.
  EXPECT_EQ(perStep, (std::vector<size_t>{6, 6, 2, 0}));
  ASSERT_EQ(bridge->sent.size(), 14u);
  // The ad request was cached before the ignore list applied, so it is still replayed, and first,
  // as it was the first in.
  EXPECT_EQ(bridge->sent[0].name, "ad_request");
  for (int lv = 1; lv <= 13; ++lv) {
    const auto& s = bridge->sent[static_cast<size_t>(lv)];
    EXPECT_EQ(s.name, "game_start");
    // Through text, whole numbers come back as 64-bit integers.
    EXPECT_EQ(Param<int64_t>(s, "game_stage"), lv);
  }

  // After readiness: the ignore list drops ad noise, other events go straight
  // through, and the cache takes nothing more.
  PlainAd("ad_request");
  PlainAd("ad_scene_show");
  PlainAd("ad_loaded");
  AnalysticsCacher::inst().AppendCache("late", nullptr);
  // Of the four calls above only ad_loaded gets through, 14 + 1 = 15, and it does so without
  // another pump.
  EXPECT_EQ(bridge->sent.size(), 15u);
  EXPECT_EQ(bridge->sent.back().name, "ad_loaded");
  EXPECT_EQ(AnalysticsCacher::inst().CacheCount(), 0u);
}

TEST_F(AnalyticsTest, AdCollectorSendsOnlyTheParametersThatCarrySomething) {
  BecomeReady();
  PlainAd("ad_loaded");
  AnalysticsUtil::CollectAD("ad_paid", "max", "u2", "", -1, 0, 0, 0, "", "", -1, 2, 0.0015);
  // The same arguments are sent twice under different names. This one is dropped for its name
  // alone; ad_close below shows what the arguments produce.
  AnalysticsUtil::CollectAD("ad_error", "max", "u3", "timeout", 0.0, 1, 3, 9, "scn_banner", "g1", 0, 0, 5.0);
  ASSERT_EQ(bridge->sent.size(), 2u) << "ad_error is on the ignore list";
  AnalysticsUtil::CollectAD("ad_close", "max", "u3", "timeout", 0.0, 1, 3, 9, "scn_banner", "g1", 0, 0, 5.0);

  auto keys = [](const services_test::RecordingBridge::Sent& s) {
    std::vector<std::string> k;
    for (auto& [name, v] : *s.params) k.push_back(name);
    return k;
  };
  // The keys are compared in the map's own order, which is expected to be alphabetical.
  EXPECT_EQ(keys(bridge->sent[0]), (std::vector<std::string>{"source", "unit"}));
  EXPECT_EQ(keys(bridge->sent[1]), (std::vector<std::string>{"paidType", "paidValue", "source", "unit"}));
  // The any_cast in Param needs the exact stored type, so these checks also fix the width:
  // paidType is 32-bit while ftotal is 64-bit.
  EXPECT_EQ(Param<int32_t>(bridge->sent[1], "paidType"), 2);
  EXPECT_DOUBLE_EQ(Param<double>(bridge->sent[1], "paidValue"), 0.0015);
  // A paid type of 0 keeps both paid fields out, even though a paid value of 5.0 was passed.
  EXPECT_EQ(keys(bridge->sent[2]), (std::vector<std::string>{"adType", "fcnt", "ftotal", "group", "load_sec", "reason",
                                                             "scene", "source", "unit"}));
  EXPECT_EQ(Param<int64_t>(bridge->sent[2], "ftotal"), 9);
  // Zero seconds is a real load time and is sent; only -1 means absent. The ad type follows the
  // same rule.
  EXPECT_EQ(Param<double>(bridge->sent[2], "load_sec"), 0.0);
}

TEST_F(AnalyticsTest, GameEndReportsFailureAndReachability) {
  BecomeReady();
  services::NetworkUtil::calleeReachability() = [] {
    return services::NetworkReachability::ReachableViaLocalAreaNetwork;
  };
  AnalysticsUtil::CollectMixGameEnd(3, 12.5f, false);
  AnalysticsUtil::CollectMixGameEnd(4, 8.0f, true);
  AnalysticsUtil::CollectTenjinDeepLink("net", "camp", 2);
  ASSERT_EQ(bridge->sent.size(), 3u);
  const auto& end = bridge->sent[0];
  EXPECT_EQ(Param<int32_t>(end, "game_stage"), 3);
  EXPECT_FLOAT_EQ(Param<float>(end, "game_time"), 12.5f);
  EXPECT_EQ(Param<int32_t>(end, "fail"), 1);
  EXPECT_EQ(Param<int64_t>(end, "net_state"), 2);
  EXPECT_EQ(Param<int32_t>(bridge->sent[1], "fail"), 0);
  EXPECT_EQ(bridge->sent[2].name, "from_tenjin");
  EXPECT_EQ(bridge->sent[2].params->size(), 3u);
  EXPECT_TRUE(_log->Contains("FROM_TJ net camp"));
}

TEST_F(AnalyticsTest, FailingSendsAreLoggedAndDropped) {
  // A local type that no serializer can know, used to make writing the parameters fail.
  struct Opaque {};
  ThirdSdk::ObjectMap bad{{"ok", 1}, {"what", Opaque{}}};
  // Before readiness the cache refuses a parameter it cannot write down.
  AnalysticsCacher::inst().AppendCache("bad_early", &bad);
  // One unwritable parameter refuses the whole event, including the good "ok" entry beside it.
  EXPECT_EQ(AnalysticsCacher::inst().CacheCount(), 0u);
  EXPECT_TRUE(_log->Contains("@AnalysticsCacher AppendCache fail bad_early", engine::LogLevel::Error));

  BecomeReady();
  // An exception from the bridge must stop at the sender: it is logged, the caller carries on, and
  // the event is not tried again, so only "kept" is recorded at the end.
  bridge->throwOnSend = true;
  AnalysticsUtil::CollectEvent("lost");
  EXPECT_TRUE(_log->Contains("@AnalysticsUtil SendAnalyticsEvent fail lost : bridge down", engine::LogLevel::Error));
  bridge->throwOnSend = false;
  AnalysticsUtil::CollectEvent("kept");
  EXPECT_EQ(bridge->SentNames(), (std::vector<std::string>{"kept"}));
}

TEST(AnalysticsEvtPair, RoundTripsThroughText) {
  // One value of each supported kind, with an empty any standing for null.
  ThirdSdk::ObjectMap params{{"s", std::string("x")}, {"b", true}, {"i", int32_t{5}}, {"d", 0.25}, {"n", std::any{}}};
  auto pair = services::AnalysticsEvtPair::GenEvtPairObj(services::AnalysticsEvtPair::GenEvtPairString("e", &params));
  ASSERT_TRUE(pair && pair->dictParams);
  EXPECT_EQ(pair->nameEvt, "e");
  EXPECT_EQ(std::any_cast<std::string>(pair->dictParams->at("s")), "x");
  EXPECT_EQ(std::any_cast<bool>(pair->dictParams->at("b")), true);
  // The 32-bit 5 went in, but text does not keep the width, so it is read back as 64-bit.
  EXPECT_EQ(std::any_cast<int64_t>(pair->dictParams->at("i")), 5);
  EXPECT_EQ(std::any_cast<double>(pair->dictParams->at("d")), 0.25);
  EXPECT_FALSE(pair->dictParams->at("n").has_value());
  auto none = services::AnalysticsEvtPair::GenEvtPairObj(services::AnalysticsEvtPair::GenEvtPairString("e", nullptr));
  ASSERT_TRUE(none);
  // No parameters at all stays distinct from an empty set of them.
  EXPECT_FALSE(none->dictParams.has_value());
  // Unreadable text gives an empty result rather than an exception.
  EXPECT_FALSE(services::AnalysticsEvtPair::GenEvtPairObj("not json"));
}

// Reads the file afresh on each call. A blank or half-written line makes the parser throw, which
// fails the calling test.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST_F(AnalyticsTest, DesktopSinkWritesOneLinePerEventAndRotatesAtItsLimit) {
  testing_support::TempDir dir;
  // The nested folder does not exist yet, so the sink has to create it. The limit of 200 bytes is
  // small enough for a few events to force a rotation.
  ThirdSdk::LocalAnalyticsSink sink(dir.path() + "/nested", 200);
  ThirdSdk::ObjectMap params{{"level", 3}, {"name", std::string("a b")}};
  sink.WriteEvent("game_start", &params);
  sink.WriteScreen("WIN_PRELOAD", "WIN_PRELOAD");
  auto lines = ReadLines(sink.FilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "game_start");
  EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"level", 3}, {"name", "a b"}}));
  EXPECT_EQ(lines[1]["screen"], "WIN_PRELOAD");

  struct Opaque {};
  ThirdSdk::ObjectMap bad{{"what", Opaque{}}};
  EXPECT_THROW(sink.WriteEvent("bad", &bad), std::invalid_argument);
  // The refused event must leave no partial line behind, so the count is still two.
  EXPECT_EQ(ReadLines(sink.FilePath()).size(), 2u);

  for (int i = 0; i < 6; ++i) sink.WriteEvent("e" + std::to_string(i), nullptr);
  EXPECT_LE(std::filesystem::file_size(sink.FilePath()), 200u);
  auto previous = ReadLines(sink.PreviousFilePath());
  auto current = ReadLines(sink.FilePath());
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back()["event"], "e5");
  EXPECT_TRUE(current.back()["params"].is_null());
  // Eight lines were written in all, two before the loop and six in it. Both files together must
  // keep at least five of them.
  EXPECT_GE(previous.size() + current.size(), 5u) << "only the oldest lines may go";
}

using FacadeSinkTest = testing_support::EngineTest;

TEST_F(FacadeSinkTest, TheLocalFacadeWritesEventsAndScreensIntoTheDataFolder) {
  // No bridge is attached in this fixture, so the facade in use is the local one that writes to a
  // file.
  ThirdSdk::ThirdSDK& sdk = ThirdSdk::ThirdSDK::inst();
  ThirdSdk::ObjectMap params{{"source", std::string("fb")}};
  sdk.SendAnalyticsEvent("from_ad", &params);
  sdk.SetAnalyticsCurrentScreen("WIN_MAIN", "WIN_MAIN");
  EXPECT_EQ(sdk.analyticsSink().FilePath(), _dir->path() + "/analytics.jsonl");
  auto lines = ReadLines(sdk.analyticsSink().FilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["params"]["source"], "fb");
  EXPECT_EQ(lines[1]["screenClass"], "WIN_MAIN");
}

}  // namespace
