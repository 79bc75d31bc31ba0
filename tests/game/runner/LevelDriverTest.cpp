#include <fmt/format.h>

#include "RunnerFixture.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "game/app/Message.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/ZoomBuffTrigger.h"

using namespace runner;

namespace {

// A group of one player and one AI runner, both running at once (idle buff = run).
constexpr const char* kGroup = R"({"name": "Players", "children": [
  {"name": "Player", "components": [
    {"type": "Voyager"}, {"type": "HHandleCompass", "_fullRudder": [0, 0, 1]},
    {"type": "Vavuvirarudo", "velTag": "PLAYER", "_baseSpeed": 10, "_buffIdle": "Buffs/Run"},
    {"type": "BoxCollider", "size": [0.8, 1.8, 0.8], "center": [0, 0.9, 0]}]},
  {"name": "Rival", "transform": {"position": [2, 0, 0]}, "components": [
    {"type": "Voyager"}, {"type": "AIAutoDoorCompass", "_fullRudder": [0, 0, 1]},
    {"type": "Vavuvirarudo", "velTag": "AI", "_baseSpeed": 20, "_buffIdle": "Buffs/Run"},
    {"type": "BoxCollider", "size": [0.8, 1.8, 0.8], "center": [0, 0.9, 0]}]}]})";

// The doubled braces are fmt escapes for literal JSON braces. The extra text is pasted straight
// after the End object inside the children array, so it has to begin with a comma; left empty, the
// level holds just the end volume at z = 20.
std::string Level(const char* name, const char* extra = "") {
  return fmt::format(R"({{"name": "{}", "children": [
    {{"name": "End", "transform": {{"position": [0, 0, 20]}}, "components": [
      {{"type": "EndTrigger"}}, {{"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 1]}}]}}{}]}})",
                     name, extra);
}

class LevelDriverTest : public runner_test::RunnerTest {
 protected:
  // The manager has already read the stored level number when this returns, so a test that needs a
  // certain number must set it before the call. Templates are assigned after the build and take
  // effect at InitGame, which leaves a test free to replace one in between.
  VavuvirarudoManager* MakeDriver(int levels) {
    PrepareWindows();
    engine::SceneObject* o = Build(R"({"name": "GameManager", "components": [{"type": "VavuvirarudoManager"}]})");
    auto* m = o->GetComponent<VavuvirarudoManager>();
    m->prefPlayers = Parse(kGroup, "Players");
    for (int i = 0; i < levels; ++i) m->arrAllLvs.push_back(Parse(Level(("Layout" + std::to_string(i)).c_str())));
    return m;
  }
  int frankFinals = 0;
  // Counts messages instead of setting a flag, so that a second finish in the same race would show
  // up as 2.
  void CountFinals() {
    app::Message::AddListener(app::MsgType::FRANK_FINAL,
                              app::EventListener([this](const std::any&) { ++frankFinals; }));
  }
};

TEST_F(LevelDriverTest, LevelsCycleThroughTheTemplatesWhileTheNumberRises) {
  VavuvirarudoManager* m = MakeDriver(2);
  EXPECT_EQ(m->gameLv(), 1);  // nothing stored yet
  for (int lv : {1, 2, 3}) {
    m->InitGame();
    Step(30);
    ASSERT_TRUE(m->level());
    // With two templates the index is (lv - 1) mod 2: levels 1, 2 and 3 give 0, 1 and 0, so the
    // third round is back at Layout0.
    EXPECT_EQ(m->level()->name, lv == 2 ? "Layout1" : "Layout0");
    EXPECT_EQ(m->franks().size(), 2u);
    EXPECT_TRUE(LevelWindows::gamingOpen());
    // Ends the level directly, without a race; the new number must be stored at once, before
    // another frame runs.
    m->OnFrankEnd({});
    EXPECT_EQ(engine::Prefs::GetInt("LV"), lv + 1);
    Step(30);
    EXPECT_TRUE(LevelWindows::settleOpen());
    EXPECT_FALSE(LevelWindows::gamingOpen());
  }
  // The old level's objects are gone once the next one is built.
  EXPECT_EQ(engine::Scenes::FindObjectsOfType<Vavuvirarudo>().size(), 2u);
}

TEST_F(LevelDriverTest, TheStoredNumberIsReadAtCreation) {
  engine::Prefs::SetInt("LV", 7);
  VavuvirarudoManager* m = MakeDriver(3);
  EXPECT_EQ(m->gameLv(), 7);
  m->InitGame();
  Step();
  EXPECT_EQ(m->level()->name, "Layout0");  // (7 - 1) mod 3
}

TEST_F(LevelDriverTest, OnlyThePlayerAtTheEndFinishesAndOnlyOnce) {
  VavuvirarudoManager* m = MakeDriver(1);
  CountFinals();
  m->InitGame();
  Step();
  EXPECT_TRUE(LevelWindows::gamingOpen());
  EXPECT_FALSE(m->raceStarted());
  // The tap on the gaming screen starts the race; a second tap changes nothing.
  for (int i = 0; i < 2; ++i) {
    LevelWindows::TapDesign(360, 640);
    Step(3);
  }
  EXPECT_TRUE(m->raceStarted());
  // The AI (twice as fast) arrives first: nothing happens.
  Step(60, 1.0f / 60);
  // The end volume's front is at z = 19.5 and a runner reaches 0.4 ahead of its centre, so contact
  // comes at z = 19.1. At 20 units per second the rival is there after about 0.96 s, within these
  // 60 frames; the player at 10 needs about 1.91 s, which falls in the next 80.
  EXPECT_EQ(frankFinals, 0);
  EXPECT_FALSE(m->levelEnded());
  Step(80, 1.0f / 60);
  EXPECT_EQ(frankFinals, 1);
  EXPECT_TRUE(m->levelEnded());
  EXPECT_FALSE(LevelWindows::gamingOpen());
  EXPECT_TRUE(LevelWindows::settleOpen());
  EXPECT_EQ(m->gameLv(), 2);
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 2);
  // The race goes on until the next level is built; the next button shows
  // after a second and builds it.
  Step(70, 1.0f / 60);
  EXPECT_EQ(frankFinals, 1);
  ASSERT_TRUE(LevelWindows::settleNextShown());
  // Kept just to compare addresses, as the old group is gone once the next level is built.
  engine::SceneObject* group = m->players();
  LevelWindows::PressSettleNext();
  Step(30, 1.0f / 60);
  EXPECT_NE(m->players(), group);
  EXPECT_TRUE(LevelWindows::gamingOpen());
  EXPECT_FALSE(m->raceStarted());
}

// A fall plays out, then the fail panel tells what the gap needed; nothing
// restarts by itself, and the panel's retry replays the same level.
TEST_F(LevelDriverTest, AFallOpensTheFailPanelAndItsRetryReplaysTheLevel) {
  VavuvirarudoManager* m = MakeDriver(1);
  m->arrAllLvs[0] = Parse(Level("Gap", R"(, {"name": "Edge", "transform": {"position": [0, 0, 5]}, "components": [
      {"type": "FallZoomBuffTrigger", "buffZoom": "Buffs/FlyTakeOff", "lockDirection": true},
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 1]}]})"));
  m->InitGame();
  Step();
  engine::SceneObject* firstGroup = m->players();
  m->OnGameStart();
  for (int i = 0; i < 100 && !m->franks()[0]->hasFallen(); ++i) Step(1, 1.0f / 60);
  ASSERT_TRUE(m->franks()[0]->hasFallen());
  EXPECT_FALSE(m->lastRecord().finished);
  EXPECT_EQ(m->lastRecord().needed, std::vector<body::MergePartName>{body::MergePartName::Eagle_Wings});
  Step(85, 1.0f / 60);  // 1.42 s after the fall: the fall is still playing out
  EXPECT_FALSE(LevelWindows::failOpen());
  EXPECT_TRUE(LevelWindows::gamingOpen());
  Step(30, 1.0f / 60);
  EXPECT_TRUE(LevelWindows::failOpen());
  EXPECT_TRUE(LevelWindows::failRetryShown());
  // No restart of its own, however long the panel stays.
  Step(300, 1.0f / 60);
  EXPECT_EQ(m->players(), firstGroup);
  EXPECT_FALSE(LevelWindows::gamingOpen());
  EXPECT_FALSE(_log->Contains("restarts", engine::LogLevel::Info));
  LevelWindows::PressFailRetry();
  for (int i = 0; i < 120 && !(m->players() != firstGroup && LevelWindows::gamingOpen()); ++i) Step(1, 1.0f / 60);
  EXPECT_NE(m->players(), firstGroup);
  EXPECT_TRUE(LevelWindows::gamingOpen());
  EXPECT_FALSE(LevelWindows::failOpen());
  EXPECT_FALSE(m->raceStarted());
  EXPECT_EQ(m->gameLv(), 1);
  EXPECT_EQ(engine::Prefs::GetInt("LV", 1), 1);
}

TEST_F(LevelDriverTest, MissingTemplatesAreReportedAndNothingCrashes) {
  engine::SceneObject* o = Build(R"({"name": "GameManager", "components": [{"type": "VavuvirarudoManager"}]})");
  auto* m = o->GetComponent<VavuvirarudoManager>();
  m->InitGame();
  Step();
  // Both errors come from one InitGame call, so a missing group must not keep the level templates
  // from being checked.
  EXPECT_TRUE(_log->Contains("VavuvirarudoManager: no runners' group template (prefPlayers)", engine::LogLevel::Error));
  EXPECT_TRUE(_log->Contains("VavuvirarudoManager: no level template (arrAllLvs is empty)", engine::LogLevel::Error));
  m->OnGameStart();
  // A group whose runners are all AI: reported, the race still runs.
  m->prefPlayers = Parse(R"({"name": "OnlyAI", "children": [{"name": "R", "components": [
      {"type": "Voyager"}, {"type": "AIAutoDoorCompass"},
      {"type": "Vavuvirarudo", "velTag": "AI", "_buffIdle": "Buffs/Idle"}, {"type": "BoxCollider"}]}]})",
                         "OnlyAI");
  m->InitGame();
  Step(10);
  EXPECT_TRUE(_log->Contains("VavuvirarudoManager: runners' group 'OnlyAI' has no runner tagged PLAYER",
                             engine::LogLevel::Error));
  // A runner without its idle buff.
  Build(R"({"name": "Bare", "components": [{"type": "Voyager"}, {"type": "Vavuvirarudo"}]})");
  Step(3);
  EXPECT_TRUE(_log->Contains("Vavuvirarudo: runner 'Bare' lacks its compass", engine::LogLevel::Error));
  EXPECT_TRUE(_log->Contains("Vavuvirarudo: runner 'Bare' has no idle buff (_buffIdle)", engine::LogLevel::Error));
}

}  // namespace
