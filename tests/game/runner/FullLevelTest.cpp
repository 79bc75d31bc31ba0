// Whole levels of the real game scene, played by the player bot through the
// engine's touch input, on the manual clock.

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "RunnerFixture.h"
#include "engine/Mesh.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/app/Message.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/LevelGenerator.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/PartBuffTrigger.h"
#include "game/runner/TrackSight.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/ZoomBuffTrigger.h"

using namespace runner;

namespace {

struct RaceResult {
  int level = 0;
  bool finished = false;
  float seconds = 0;  // from the tap to the player's arrival
  int frankFinals = 0;
  int playerFalls = 0;
  int aiFalls = 0;
  int place = 0;              // the player's finishing place among the runners that arrived
  int aiWithAnimalParts = 0;  // AI runners that took a part at some door
};

// Boots the game as the executable does (the "Preload" scene, whose preload
// screen loads the game scene and builds the level) and lets the bot play.
class FullLevelTest : public runner_test::RunnerTest {
 protected:
  AutoPilot* Boot(int level) {
    engine::Prefs::SetInt("LV", level);
    EXPECT_TRUE(_engine->LoadSceneNow("Preload"));
    app::Message::AddListener(app::MsgType::FRANK_FINAL,
                              app::EventListener([this](const std::any&) { ++_frankFinals; }));
    for (int i = 0; i < 600 && !(VavuvirarudoManager::inst() && VavuvirarudoManager::inst()->players()); ++i)
      Step(1, 1.0f / 60);
    EXPECT_TRUE(VavuvirarudoManager::inst() && VavuvirarudoManager::inst()->players());
    engine::SceneObject* bot = engine::SceneObject::Create("Bot");
    engine::Scenes::KeepAlive(*bot);
    return bot->AddComponent<AutoPilot>();
  }

  // Runs until the level in play ends (or the time is up), counting falls and places.
  RaceResult PlayOne(float maxSeconds = 150) {
    RaceResult result;
    VavuvirarudoManager* m = VavuvirarudoManager::inst();
    if (!m) return result;
    result.level = m->gameLv();
    const int finalsBefore = _frankFinals;
    std::map<const Vavuvirarudo*, bool> seenFallen, arrived;
    int arrivals = 0;
    const float dt = 1.0f / 60;
    float t = 0;
    while (t < maxSeconds && !m->levelEnded()) {
      Step(1, dt);
      if (m->raceStarted()) t += dt;
      float endZ = 1e9f;
      // A runner has arrived once its collider reaches the end volume.
      if (m->level())
        for (EndTrigger* e : m->level()->GetComponentsInChildren<EndTrigger>())
          endZ = e->transform().position().z - 1.0f;
      for (auto& r : m->franks()) {
        if (!r) continue;
        if (r->hasFallen() && !seenFallen[r.Get()]) {
          seenFallen[r.Get()] = true;
          (r->velTag == VelTags::PLAYER ? result.playerFalls : result.aiFalls)++;
        }
        if (!r->hasFallen() && !arrived[r.Get()] && r->transform().position().z >= endZ) {
          arrived[r.Get()] = true;
          ++arrivals;
          if (r->velTag == VelTags::PLAYER) result.place = arrivals;
        }
      }
    }
    result.finished = m->levelEnded();
    result.seconds = t;
    for (auto& r : m->franks()) {
      if (!r || r->velTag != VelTags::AI || !r->combiner()) continue;
      bool animal = false;
      for (auto& child : r->combiner()->transform().children())
        if (child->name.rfind("Human_", 0) != 0) animal = true;
      result.aiWithAnimalParts += animal;
    }
    result.frankFinals = _frankFinals - finalsBefore;
    return result;
  }

  // Builds level `lv` afresh (from the race or the settlement screen) and
  // plays it until the race ends by arrival or fall; the record of the race.
  std::optional<RaceRecord> Race(int lv, float dt = 1.0f / 60) {
    VavuvirarudoManager* m = VavuvirarudoManager::inst();
    if (!m) return std::nullopt;
    const size_t before = _records.size();
    engine::SceneObject* oldGroup = m->players();
    m->JumpToLevel(lv);
    if (LevelWindows::settleOpen()) {
      for (int i = 0; i < 120 && !LevelWindows::settleNextShown(); ++i) Step(1, 1.0f / 60);
      LevelWindows::PressSettleNext();
    }
    for (int i = 0; i < 300 && (m->players() == oldGroup || !LevelWindows::gamingOpen()); ++i) Step(1, 1.0f / 60);
    for (int i = 0; i < static_cast<int>(150 / dt) && _records.size() == before; ++i) Step(1, dt);
    if (_records.size() == before) return std::nullopt;
    return _records.back();
  }
  void RecordRaces() {
    VavuvirarudoManager::calleeRaceEnded() = [this](const RaceRecord& r) { _records.push_back(r); };
  }

  int _frankFinals = 0;
  std::vector<RaceRecord> _records;
};

// No runner takes two parts from one row of doors.
bool OnePartPerRow(const RaceRecord& r) {
  std::set<int> rows;
  for (const PartTaken& p : r.parts)
    if (!rows.insert(p.row).second) return false;
  return true;
}

TEST_F(FullLevelTest, LevelOneIsWonThroughTheSuitingDoors) {
  AutoPilot* bot = Boot(1);
  bot->pressNext = false;
  const RaceResult r = PlayOne();
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.frankFinals, 1);
  EXPECT_EQ(r.playerFalls, 0);
  EXPECT_EQ(r.place, 1);
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 2);
  EXPECT_GT(r.seconds, 15.0f);
  EXPECT_LT(r.seconds, 60.0f);
  // The race goes on after the end; nothing more is sent, and the settlement
  // screen offers the next level after a second.
  Step(90, 1.0f / 60);
  EXPECT_EQ(_frankFinals, 1);
  EXPECT_TRUE(LevelWindows::settleOpen());
  EXPECT_TRUE(LevelWindows::settleNextShown());
  // The player passed the suiting door of each row (a door the player passed
  // hides its sign) and no other, and carries those parts.
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  engine::SceneObject* level = m->level();
  ASSERT_TRUE(level);
  auto signShown = [level](const char* row, const char* door) {
    engine::Transform* t = level->transform().Find(std::string("Road/") + row + "/DoorRow/" + door + "/Sign");
    return t && t->sceneObject().activeSelf();
  };
  EXPECT_FALSE(signShown("02_Doors_Run_A", "Door_Cheetah_Legs"));
  EXPECT_TRUE(signShown("02_Doors_Run_A", "Door_Turtle_Shell"));
  EXPECT_TRUE(signShown("02_Doors_Run_A", "Door_Elephant_Head"));
  EXPECT_FALSE(signShown("04_Doors_Swim_A", "Door_Shark_Fin"));
  EXPECT_TRUE(signShown("04_Doors_Swim_A", "Door_Cheetah_Legs"));
  EXPECT_TRUE(signShown("04_Doors_Swim_A", "Door_Rhino_Head"));
  std::printf("level 1: %.1f s, place %d\n", r.seconds, r.place);
}

// A level ready for the tap has read the meshes of the parts its runners wear
// or can take at its doors, and of no other part: the rest of the catalogue
// waits for the level that offers it.
TEST_F(FullLevelTest, ALevelReadsOnlyThePartsItCanShow) {
  std::set<std::string> partMeshes;
  engine::Resources::RegisterLoader<engine::Mesh>([&](const std::string& path) -> std::shared_ptr<engine::Mesh> {
    if (auto builtIn = engine::Mesh::BuiltIn(path)) return builtIn;
    if (path.rfind("Meshes/Parts/", 0) == 0) partMeshes.insert(path.substr(13));
    std::string text, file;
    if (!engine::Resources::ReadFile(path, {".json"}, text, &file)) return nullptr;
    return engine::Mesh::FromText(text, file);
  });
  Boot(1);
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  ASSERT_TRUE(m && m->level());
  std::set<std::string> shown;
  for (auto& r : m->franks())
    if (r && r->combiner())
      for (int i = 0; i < r->combiner()->transform().childCount(); ++i)
        shown.insert(r->combiner()->transform().GetChild(i)->sceneObject().name);
  for (PartBuffTrigger* door : m->level()->GetComponentsInChildren<PartBuffTrigger>(true))
    if (door->buffData) {
      EXPECT_TRUE(shown.count(std::string(body::PartNameText(door->buffData->namePart))));
    }
  ASSERT_FALSE(partMeshes.empty());
  for (const std::string& part : partMeshes) EXPECT_TRUE(shown.count(part)) << part << " was read for nothing";
}

// All eight levels in a row, the bot pressing next on the settlement screen:
// it finishes each, never falls, wins nearly all (the races are close: a lucky
// rival may take one), and each race lasts a sensible time; at the gaps AI
// runners that picked other doors fall.
TEST_F(FullLevelTest, EveryLevelIsFinishedByTheBotOneAfterAnother) {
  Boot(1);
  int aiFalls = 0, aiWithParts = 0, wins = 0;
  for (int lv = 1; lv <= 8; ++lv) {
    const RaceResult r = PlayOne();
    EXPECT_EQ(r.level, lv);
    EXPECT_TRUE(r.finished) << lv;
    EXPECT_EQ(r.frankFinals, 1) << lv;
    EXPECT_EQ(r.playerFalls, 0) << lv;
    EXPECT_GE(r.place, 1) << lv;
    wins += r.place == 1;
    EXPECT_EQ(engine::Prefs::GetInt("LV"), lv + 1);
    EXPECT_GT(r.seconds, 15.0f) << lv;
    EXPECT_LT(r.seconds, 60.0f) << lv;
    aiFalls += r.aiFalls;
    aiWithParts += r.aiWithAnimalParts;
    std::printf("level %d: %.1f s, place %d, AI fallen: %d, AI with animal parts: %d\n", lv, r.seconds, r.place,
                r.aiFalls, r.aiWithAnimalParts);
    if (!r.finished) break;
    // The bot presses next once the button shows; the next level is built.
    for (int i = 0; i < 300 && VavuvirarudoManager::inst()->levelEnded(); ++i) Step(1, 1.0f / 60);
  }
  EXPECT_GE(wins, 7);
  EXPECT_GT(aiFalls, 0);
  EXPECT_GT(aiWithParts, 8);  // the AI runners choose doors too
}

// What a strategy makes of five seeded races on each of levels 1 to 12.
struct Balance {
  int races = 0, wins = 0, finished = 0, winsWithLeadChange = 0;
  // Gap levels finished, and gap levels where the player fell before the first gap's far side.
  int gapLevels = 0, gapFinished = 0, fellAtFirstGap = 0;
  std::vector<float> winMargins;

  float MedianWinMargin() const {
    if (winMargins.empty()) return NAN;
    std::vector<float> m = winMargins;
    std::sort(m.begin(), m.end());
    return m[m.size() / 2];
  }
};

class BalanceTest : public FullLevelTest {
 protected:
  Balance RaceEveryLevel(BotStrategy strategy) {
    AutoPilot* bot = Boot(1);
    bot->pressNext = false;
    bot->pressRetry = false;
    bot->strategy = strategy;
    RecordRaces();
    Balance b;
    for (int lv = 1; lv <= 12; ++lv)
      for (uint32_t seed : {100u, 200u, 300u, 400u, 500u}) {
        engine::Random::Seed(seed + static_cast<uint32_t>(lv));
        const std::optional<RaceRecord> r = Race(lv);
        if (!r) {
          ADD_FAILURE() << "no race at level " << lv;
          continue;
        }
        std::printf("strategy %d %s\n", static_cast<int>(strategy), r->ToJsonLine(seed + lv).c_str());
        Count(b, *r, lv);
      }
    return b;
  }

  // Adds one race, just ended, of level `lv` to the tally.
  static void Count(Balance& b, const RaceRecord& r, int lv) {
    EXPECT_EQ(r.level, lv);
    EXPECT_TRUE(OnePartPerRow(r)) << r.ToJsonLine(0);
    CheckLogFields(r);
    ++b.races;
    b.finished += r.finished;
    if (r.finished && r.place == 1) {
      ++b.wins;
      b.winMargins.push_back(r.margin);
      b.winsWithLeadChange += r.leadChanges > 0;
    }
    // The gaps of the level, along the track.
    float firstGap = INFINITY;
    for (FallZoomBuffTrigger* g : VavuvirarudoManager::inst()->level()->GetComponentsInChildren<FallZoomBuffTrigger>())
      firstGap = std::min(firstGap, g->transform().position().z);
    if (!std::isfinite(firstGap)) return;
    ++b.gapLevels;
    b.gapFinished += r.finished;
    // A fallen runner goes down at the edge; past the gap's far side it would have crossed.
    const Vavuvirarudo* p = VavuvirarudoManager::inst()->player();
    if (!r.finished && p && p->transform().position().z < firstGap + 12) ++b.fellAtFirstGap;
  }

  // The race log's fields agree with the race: a margin for every arrival
  // with a rival left to finish, ahead of the next finisher only for a win;
  // after a fall, the part the gap needed.
  static void CheckLogFields(const RaceRecord& r) {
    const auto j = nlohmann::json::parse(r.ToJsonLine(1));
    ASSERT_TRUE(j.contains("margin") && j.contains("leadChanges")) << j.dump();
    EXPECT_GE(r.leadChanges, 0);
    if (r.finished && r.aiFalls == r.runners - 1) {
      EXPECT_TRUE(j["margin"].is_null()) << j.dump();
    } else if (r.finished) {
      ASSERT_TRUE(r.hasMargin) << j.dump();
      EXPECT_EQ(r.place == 1, r.margin >= 0) << j.dump();
      EXPECT_FALSE(j.contains("needed"));
    } else {
      EXPECT_TRUE(j["margin"].is_null());
      EXPECT_EQ(j["needed"], nlohmann::json::parse(R"(["Eagle_Wings"])")) << j.dump();
    }
  }
};

// The suited doors win nearly every race, but by about a second, and the lead changes hands on the way.
TEST_F(BalanceTest, TheBestDoorsWinCloseRaces) {
  const Balance b = RaceEveryLevel(BotStrategy::BEST);
  std::printf("best: %d of %d won, median margin %.2f s, %d wins with a lead change\n", b.wins, b.races,
              b.MedianWinMargin(), b.winsWithLeadChange);
  EXPECT_EQ(b.finished, b.races);
  EXPECT_GE(10 * b.wins, 9 * b.races);
  EXPECT_GE(b.MedianWinMargin(), 0.3f);
  EXPECT_LE(b.MedianWinMargin(), 1.5f);
  EXPECT_GE(2 * b.winsWithLeadChange, b.wins);
}

// Doors drawn at random win now and then, no more.
TEST_F(BalanceTest, RandomDoorsWinNowAndThen) {
  const Balance b = RaceEveryLevel(BotStrategy::RANDOM);
  std::printf("random: %d of %d won\n", b.wins, b.races);
  EXPECT_LE(10 * b.wins, 3 * b.races);
}

// A runner that never steers wins nothing and falls at the first gap of every level that has one.
TEST_F(BalanceTest, NeverSteeringNeverPassesTheFirstGap) {
  const Balance b = RaceEveryLevel(BotStrategy::STILL);
  EXPECT_EQ(b.wins, 0);
  EXPECT_GE(b.gapLevels, 12);
  EXPECT_EQ(b.gapFinished, 0);
  EXPECT_EQ(b.fellAtFirstGap, b.gapLevels);
}

// The wrong doors never win.
TEST_F(BalanceTest, TheWrongDoorsNeverWin) {
  const Balance b = RaceEveryLevel(BotStrategy::WORST);
  EXPECT_EQ(b.wins, 0);
  EXPECT_GT(b.races - b.finished, 0);
}

// After a fall the bot presses retry on the fail panel and keeps away from
// the door that led to the fall: the worst doors take wings at the second try,
// and random doors never take again the door that made them fall just before.
TEST_F(FullLevelTest, TheBotRetriesAndNeverRepeatsTheDoorThatMadeItFall) {
  AutoPilot* bot = Boot(6);
  bot->pressNext = false;
  RecordRaces();
  // The worst doors on level 6, whose first gap row has two doors; random doors on level 3 (three at its gap).
  for (auto [s, lv] : {std::pair{BotStrategy::WORST, 6}, std::pair{BotStrategy::RANDOM, 3}}) {
    bot->strategy = s;
    _records.clear();
    engine::Random::Seed(5);
    ASSERT_TRUE(Race(lv));
    // The bot retries by itself until it gets through or six attempts are made.
    for (int i = 0; i < 60 * 60 * 4 && _records.size() < 6 && !_records.back().finished; ++i) Step(1, 1.0f / 60);
    ASSERT_GE(_records.size(), 2u);
    for (size_t i = 0; i + 1 < _records.size(); ++i) {
      const RaceRecord& fell = _records[i];
      ASSERT_FALSE(fell.finished);
      ASSERT_FALSE(fell.parts.empty());
      const PartTaken& cause = fell.parts.back();
      for (const PartTaken& p : _records[i + 1].parts)
        EXPECT_FALSE(p.row == cause.row && p.part == cause.part)
            << "attempt " << i + 2 << " took " << body::PartNameText(p.part) << " at row " << p.row << " again";
      EXPECT_EQ(_records[i + 1].level, lv);
    }
    if (s == BotStrategy::WORST) {
      ASSERT_GE(_records.size(), 2u);
      EXPECT_EQ(_records[1].parts.front().part, body::MergePartName::Eagle_Wings);
    }
  }
}

// Level N after the authored ones comes from N alone and ramps up gently.
TEST(LevelGeneratorTest, LevelsComeFromTheirNumberAndRampUpGently) {
  GeneratedLevel prev = LevelGenerator::Make(9);
  std::set<std::vector<std::string>> distinct;
  for (int n = 9; n <= 60; ++n) {
    const GeneratedLevel g = LevelGenerator::Make(n);
    const GeneratedLevel again = LevelGenerator::Make(n);
    EXPECT_EQ(g.roads, again.roads) << n;
    distinct.insert(g.roads);
    EXPECT_EQ(g.roads.front(), "Roads/Start");
    EXPECT_EQ(g.roads.back(), "Roads/End");
    // Every row of doors is followed by its section; no section twice in a row.
    int rows = 0;
    std::string lastSection;
    for (size_t i = 0; i + 1 < g.roads.size(); ++i) {
      if (g.roads[i].rfind("Roads/Doors_", 0) != 0) continue;
      ++rows;
      EXPECT_NE(g.roads[i + 1], lastSection) << n;
      lastSection = g.roads[i + 1];
    }
    EXPECT_EQ(rows, g.doorRows) << n;
    // The ramp: never a step back, and small steps forward.
    EXPECT_GE(g.doorRows, prev.doorRows) << n;
    EXPECT_LE(g.doorRows, prev.doorRows + 1) << n;
    EXPECT_GE(g.aiSkill, prev.aiSkill) << n;
    EXPECT_LE(g.aiSkill - prev.aiSkill, 0.01f) << n;
    EXPECT_GE(g.aiSpeedScale, prev.aiSpeedScale) << n;
    EXPECT_LE(g.aiSpeedScale, 1.0f) << n;
    prev = g;
  }
  EXPECT_GT(distinct.size(), 45u);  // levels differ from each other
  EXPECT_GT(LevelGenerator::Make(60).doorRows, LevelGenerator::Make(9).doorRows);
}

// Every generated level from 9 to 60, played in the game scene by the bot
// that takes the suited doors: each can be finished without a fall, and at
// each row a suited door is in sight.
TEST_F(FullLevelTest, GeneratedLevelsCanBeFinishedWithTheRightDoors) {
  AutoPilot* bot = Boot(9);
  bot->pressNext = false;
  RecordRaces();
  int firsts = 0;
  for (int lv = 9; lv <= 60; ++lv) {
    // Frames of 1/30 s keep the 52 races short; every trigger is still deeper than a frame's step.
    const std::optional<RaceRecord> r = Race(lv, 1.0f / 30);
    ASSERT_TRUE(r) << lv;
    EXPECT_TRUE(r->finished) << lv;
    EXPECT_EQ(r->playerFalls, 0) << lv;
    EXPECT_EQ(static_cast<int>(r->parts.size()), LevelGenerator::Make(lv).doorRows) << lv;
    EXPECT_TRUE(OnePartPerRow(*r)) << lv;
    EXPECT_EQ(VavuvirarudoManager::inst()->level()->name, LevelGenerator::Make(lv).name);
    firsts += r->place == 1;
    if (r->place != 1) std::printf("generated level %d: place %d, margin %.2f\n", lv, r->place, r->margin);
  }
  std::printf("generated levels 9-60: %d won by the best bot\n", firsts);
  EXPECT_GE(firsts, 45);
}

}  // namespace
