// The race around the level loop: places, the race record, the level range,
// what runners can see of the track and how they keep apart.

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "RunnerFixture.h"
#include "engine/Prefs.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/RacePace.h"
#include "game/runner/RaceStandings.h"
#include "game/runner/TrackSight.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/ZoomBuffTrigger.h"

using namespace runner;

namespace {

TEST(RankRunnersTest, ArrivalsByTimeThenRacersByDistanceThenTheFallen) {
  struct Case {
    const char* what;
    std::vector<RaceEntry> entries;
    std::vector<int> places;
  };
  const RaceEntry arrivedAt10{true, 10, false, 0}, arrivedAt12{true, 12, false, 0};
  const RaceEntry racingAt50{false, 0, false, 50}, racingAt80{false, 0, false, 80};
  const RaceEntry fellAt90{false, 0, true, 90}, fellAt30{false, 0, true, 30};
  const Case cases[] = {
      {"by time", {arrivedAt12, arrivedAt10}, {2, 1}},
      {"a tie shares the place, the next is skipped", {arrivedAt10, arrivedAt10, arrivedAt12}, {1, 1, 3}},
      {"arrived before still racing, however far", {racingAt80, arrivedAt12, racingAt50}, {2, 1, 3}},
      {"a fallen runner is behind every runner still racing", {fellAt90, racingAt50, arrivedAt10}, {3, 2, 1}},
      {"fallen runners among themselves by distance", {fellAt30, fellAt90}, {2, 1}},
      {"runners that never finish tie on equal distance", {racingAt50, racingAt50, racingAt80}, {2, 2, 1}},
      {"nobody", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RankRunners(c.entries), c.places) << c.what;
}

TEST(RankRunnersTest, PlaceTexts) {
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {5, "5th"},
                                               {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"}, {112, "112th"}};
  for (auto [n, text] : cases) EXPECT_EQ(PlaceText(n), text);
}

TEST(RankRunnersTest, TheRecordIsOneJsonLine) {
  RaceRecord r;
  r.level = 3;
  r.finished = true;
  r.place = 2;
  r.runners = 5;
  r.seconds = 31.256f;
  r.parts = {{body::MergePartName::Cheetah_Legs, 1}, {body::MergePartName::Eagle_Wings, 2}};
  const std::string line = r.ToJsonLine(42);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["level"], 3);
  EXPECT_EQ(j["seed"], 42);
  EXPECT_EQ(j["place"], 2);
  EXPECT_EQ(j["outcome"], "finished");
  EXPECT_DOUBLE_EQ(j["time"].get<double>(), 31.26);
  EXPECT_EQ(j["parts"],
            nlohmann::json::parse(R"([{"part": "Cheetah_Legs", "row": 1}, {"part": "Eagle_Wings", "row": 2}])"));
  r.finished = false;
  r.playerFalls = 1;
  const auto fell = nlohmann::json::parse(r.ToJsonLine(42));
  EXPECT_TRUE(fell["place"].is_null());
  EXPECT_EQ(fell["outcome"], "fell");
  EXPECT_EQ(fell["falls"], 1);
}

// Two runners on a straight track to an end at z = 20; the player at 10 and
// the rival at 12 units per second, side by side.
constexpr const char* kPair = R"({"name": "Players", "children": [
  {"name": "Player", "components": [
    {"type": "Voyager"}, {"type": "HHandleCompass", "_fullRudder": [0, 0, 1]},
    {"type": "Vavuvirarudo", "velTag": "PLAYER", "_baseSpeed": 10, "_buffIdle": "Buffs/Run"},
    {"type": "BoxCollider", "size": [0.8, 1.8, 0.8], "center": [0, 0.9, 0]}]},
  {"name": "Rival", "transform": {"position": [RIVAL_X, 0, 0]}, "components": [
    {"type": "Voyager"}, {"type": "AIAutoDoorCompass", "_fullRudder": [0, 0, 1]},
    {"type": "Vavuvirarudo", "velTag": "AI", "_baseSpeed": 12, "_buffIdle": "Buffs/Run"},
    {"type": "BoxCollider", "size": [0.8, 1.8, 0.8], "center": [0, 0.9, 0]}]}]})";

class RaceTest : public runner_test::RunnerTest {
 protected:
  VavuvirarudoManager* MakeDriver(float rivalX = 2) {
    PrepareWindows();
    engine::SceneObject* o = Build(R"({"name": "GameManager", "components": [{"type": "VavuvirarudoManager"}]})");
    auto* m = o->GetComponent<VavuvirarudoManager>();
    std::string group = kPair;
    group.replace(group.find("RIVAL_X"), 7, fmt::format("{}", rivalX));
    m->prefPlayers = Parse(group, "Players");
    m->arrAllLvs.push_back(Parse(R"({"name": "Straight", "children": [
      {"name": "End", "transform": {"position": [0, 0, 20]}, "components": [
        {"type": "EndTrigger"}, {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 1]}]}]})"));
    return m;
  }
};

TEST_F(RaceTest, TheRaceIsTimedRankedAndRecorded) {
  VavuvirarudoManager* m = MakeDriver();
  std::vector<RaceRecord> records;
  VavuvirarudoManager::calleeRaceEnded() = [&records](const RaceRecord& r) { records.push_back(r); };
  m->InitGame();
  Step();
  EXPECT_NEAR(m->Progress(*m->player()), 0.0f, 0.02f);
  m->OnGameStart();
  Step(60, 1.0f / 60);  // one second: the rival leads
  EXPECT_NEAR(m->raceTime(), 1.0f, 0.02f);
  EXPECT_EQ(m->playerPlace(), 2);
  EXPECT_NEAR(m->Progress(*m->player()), 0.5f, 0.03f);
  EXPECT_TRUE(records.empty());
  for (int i = 0; i < 120 && !m->levelEnded(); ++i) Step(1, 1.0f / 60);
  ASSERT_TRUE(m->levelEnded());
  ASSERT_EQ(records.size(), 1u);
  const RaceRecord& r = records[0];
  EXPECT_EQ(r.level, 1);  // the level raced, not the one stored after it
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 2);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.place, 2);
  EXPECT_EQ(r.runners, 2);
  EXPECT_NEAR(r.seconds, 1.95f, 0.1f);  // the front of the runner reaches the end volume
  EXPECT_EQ(m->lastRecord().place, 2);
  // Behind the winner by the difference of their arrivals; the rival led from the start.
  ASSERT_TRUE(r.hasMargin);
  EXPECT_NEAR(r.margin, 20.0f / 12 - 20.0f / 10, 0.05f);
  EXPECT_EQ(r.leadChanges, 0);
  // The clock stops at the player's arrival.
  Step(30, 1.0f / 60);
  EXPECT_FLOAT_EQ(m->raceTime(), r.seconds);
  // Retry replays the level that was raced.
  m->RetryLevel();
  Step();
  EXPECT_EQ(m->gameLv(), 1);
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 1);
  EXPECT_FALSE(m->raceStarted());
}

// The rival leads, tires, and the player passes and wins: one change of the
// lead, and the record waits for the rival's arrival to tell the margin.
TEST_F(RaceTest, AWinIsRecordedWithItsMarginOnceTheNextRunnerArrives) {
  VavuvirarudoManager* m = MakeDriver();
  std::vector<RaceRecord> records;
  VavuvirarudoManager::calleeRaceEnded() = [&records](const RaceRecord& r) { records.push_back(r); };
  m->InitGame();
  Step();
  m->OnGameStart();
  Vavuvirarudo* rival = m->franks()[1].Get();
  Step(45, 1.0f / 60);  // 0.75 s: the rival is 1.5 units ahead
  rival->SetBaseSpeed(6);
  for (int i = 0; i < 240 && !m->levelEnded(); ++i) Step(1, 1.0f / 60);
  ASSERT_TRUE(m->levelEnded());
  EXPECT_EQ(m->lastRecord().place, 1);
  EXPECT_TRUE(records.empty());  // the rival is still on its way
  for (int i = 0; i < 240 && records.empty(); ++i) Step(1, 1.0f / 60);
  ASSERT_EQ(records.size(), 1u);
  const RaceRecord& r = records[0];
  EXPECT_EQ(r.place, 1);
  EXPECT_EQ(r.leadChanges, 1);
  ASSERT_TRUE(r.hasMargin);
  // Both arrive where the player was at its arrival (10 units a second); the
  // rival was at 9 after 0.75 s and ran on at 6 units a second.
  const float rivalArrives = 0.75f + (r.seconds * 10 - 9) / 6;
  EXPECT_NEAR(r.margin, rivalArrives - r.seconds, 0.05f);
}

// The pace an AI runner heads for, by its distance behind the player, and how fast it gets there.
TEST(RacePaceTest, BehindTheRunnersSpeedUpAheadTheyEaseOffAndNeverJump) {
  PaceTuning t;
  t.catchUp = 0.3f;
  t.catchUpFrom = 2;
  t.catchUpRange = 10;
  t.easeAhead = 0.1f;
  t.easeRange = 20;
  t.paceRate = 0.5f;
  const std::pair<float, float> cases[] = {{0, 1.0f},   {2, 1.0f},  {7, 1.15f},   {12, 1.3f},
                                           {100, 1.3f}, {-2, 1.0f}, {-12, 0.95f}, {-50, 0.9f}};
  for (auto [behind, scale] : cases) EXPECT_NEAR(PaceTarget(t, behind), scale, 1e-5f) << behind;
  EXPECT_FLOAT_EQ(PaceStep(t, 1.0f, 1.3f, 0.1f), 1.05f);
  EXPECT_FLOAT_EQ(PaceStep(t, 1.0f, 1.02f, 0.1f), 1.02f);  // no overshoot
  EXPECT_FLOAT_EQ(PaceStep(t, 1.2f, 0.9f, 0.2f), 1.1f);
  EXPECT_FLOAT_EQ(PaceStep(t, 1.2f, 0.9f, -1.0f), 1.2f);
  // No catch-up at all: the scale stays 1.
  EXPECT_FLOAT_EQ(PaceTarget(PaceTuning{}, 40), 1.0f);
}

TEST_F(RaceTest, StoredLevelsOutsideTheRangeAreBroughtIntoIt) {
  const std::pair<int, int> cases[] = {{2147483647, VavuvirarudoManager::kMaxLevel}, {0, 1}, {-7, 1}};
  for (auto [stored, used] : cases) {
    engine::Prefs::SetInt("LV", stored);
    VavuvirarudoManager* m = MakeDriver();
    EXPECT_EQ(m->gameLv(), used) << stored;
    EXPECT_TRUE(_log->Contains(fmt::format("VavuvirarudoManager: stored level {} is outside 1..{}, level {} is used",
                                           stored, VavuvirarudoManager::kMaxLevel, used),
                               engine::LogLevel::Warning));
    m->InitGame();
    Step();
    m->OnGameStart();
    m->OnFrankEnd({});
    // The top of the range is kept, not run over.
    EXPECT_EQ(engine::Prefs::GetInt("LV"), std::min(used + 1, VavuvirarudoManager::kMaxLevel)) << stored;
    engine::Destroy(&m->sceneObject());
    Step();
  }
}

TEST_F(RaceTest, RunnersDoNotRunThroughEachOther) {
  // The faster rival starts right behind the player, in the same lane.
  VavuvirarudoManager* m = MakeDriver(0);
  m->InitGame();
  Step();
  m->franks()[1]->transform().SetPosition({0, 0, -1.5f});
  m->OnGameStart();
  float closest = 10;
  for (int i = 0; i < 90 && !m->levelEnded(); ++i) {
    Step(1, 1.0f / 60);
    const engine::Vector3 a = m->franks()[0]->transform().position(), b = m->franks()[1]->transform().position();
    if (std::abs(a.z - b.z) < 0.8f) closest = std::min(closest, std::abs(a.x - b.x));
  }
  // The rival went round the player: never closer side to side than their width while level,
  // and the player kept the line it steered.
  EXPECT_GE(closest, 0.79f);
  EXPECT_FLOAT_EQ(m->franks()[0]->transform().position().x, 0.0f);
  EXPECT_GT(m->franks()[1]->transform().position().z, m->franks()[0]->transform().position().z);
}

// The section after a row of doors is the one a runner at the row's height
// enters: below a cliff that is the climb, not the cliff top's run.
TEST_F(RaceTest, TheSectionAheadIsTheOneAtTheRunnersHeight) {
  Build(R"({"name": "TopZone", "transform": {"position": [0, 6.75, 13.8]}, "components": [
      {"type": "ZoomBuffTrigger", "buffZoom": "Buffs/Run"},
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 0.5, 3]}]})");
  Build(R"({"name": "ClimbZone", "transform": {"position": [0, 1, 14.4]}, "components": [
      {"type": "ZoomBuffTrigger", "buffZoom": "Buffs/Climb", "isMoveUp": true},
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 1.2]}]})");
  Step();
  const ZoomBuffTrigger* below = TrackSight::NextSection(5, 0);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->sceneObject().name, "ClimbZone");
  EXPECT_TRUE(TrackSight::Suits(below, body::MergePartName::Monkey_Arms));
  EXPECT_FALSE(TrackSight::Suits(below, body::MergePartName::Rabbit_Legs));
  const ZoomBuffTrigger* atTop = TrackSight::NextSection(5, 6);
  ASSERT_NE(atTop, nullptr);
  EXPECT_EQ(atTop->sceneObject().name, "TopZone");
  EXPECT_EQ(TrackSight::NextSection(20, 0), nullptr);
}

}  // namespace
