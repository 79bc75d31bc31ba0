// The frame-rate governor, the switchable logger, the command table and the
// quality label.

#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/app/TimeManager.h"
#include "game/debug/AutoFPS.h"
#include "game/debug/CLog.h"
#include "game/debug/DebugPages.h"
#include "game/debug/GMCommandTable.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace debug;

namespace {

class GovernorTest : public testing_support::EngineTest {
 protected:
  // Real time is read from _now, which stands still until a test moves it. The governor's
  // 15-second checkpoint therefore comes only when a test asks for it, however slow the machine
  // is.
  void SetUp() override {
    EngineTest::SetUp();
    Time::SetRealtimeSource([this] { return _now; });
  }
  // The step lets the component start before a test lowers the target. It adds no failure, so the
  // tests can count their own frames from zero.
  AutoFPS* MakeGovernor() {
    auto* g = SceneObject::Create("AutoFPS")->AddComponent<AutoFPS>();
    Step();
    return g;
  }
  double _now = 0.0;
};

TEST_F(GovernorTest, FiftyFailuresReduceTo45AndAMinuteLaterItAimsHighAgain) {
  AutoFPS* g = MakeGovernor();
  EXPECT_EQ(AutoFPS::inst().Get(), g);
  Application::SetTargetFrameRate(58);  // below MaxFPS - 1
  Step(49);                             // one short of 50 failures
  EXPECT_FALSE(g->beCmpt());
  EXPECT_EQ(Application::targetFrameRate(), 58);
  Step();
  EXPECT_TRUE(g->beCmpt());
  EXPECT_EQ(Application::targetFrameRate(), 45);
  EXPECT_EQ(g->failCnt(), 0);
  // Reduced, it counts nothing; the restore waits a minute of game time.
  app::TimeManager::Update(59.0f);
  EXPECT_TRUE(g->beCmpt());
  app::TimeManager::Update(1.5f);
  EXPECT_FALSE(g->beCmpt());
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(app::TimeManager::Count(), 0u);
}

TEST_F(GovernorTest, TargetAtMaxNeverCountsAndTryHighFpsCancelsThePendingRestore) {
  AutoFPS* g = MakeGovernor();
  Application::SetTargetFrameRate(59);  // MaxFPS - 1 is not a failure
  Step(200);
  EXPECT_EQ(g->failCnt(), 0);
  // A checkpoint every 15 s of real time, with fewer than 50 failures, changes nothing.
  Application::SetTargetFrameRate(30);
  Step(10);
  _now = 20.0;
  Step();
  EXPECT_FALSE(g->beCmpt());
  // Ten frames before the checkpoint and one at it make 11, so the checkpoint does not reset the
  // count. The 39 frames that follow bring it to exactly 50.
  EXPECT_EQ(g->failCnt(), 11);
  Step(39);
  ASSERT_TRUE(g->beCmpt());
  // Restores 60 at once and removes the waiting timer, so no late restore is left to fire.
  g->TryHighFPS();
  EXPECT_FALSE(g->beCmpt());
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(app::TimeManager::Count(), 0u);
}

TEST_F(GovernorTest, CLogWritesOnlyWhileSwitchedOn) {
  CLog::Log("quiet");
  EXPECT_FALSE(_log->Contains("quiet"));
  CLog::FireLog() = true;
  CLog::Log("loud");
  EXPECT_TRUE(_log->Contains("loud", LogLevel::Info));
}

TEST_F(GovernorTest, CommandTableRunsNamedCommandsAndListsThemInHelp) {
  GMCommandTable table;
  std::vector<std::string> got;
  table.Register("level", "level <n>", "jumps to level n",
                 [&](const std::vector<std::string>& args, std::string& reply) {
                   // A handler that returns false makes the table log the usage line as a warning.
                   // On true, the reply is logged as information.
                   if (args.size() != 1) return false;
                   got = args;
                   reply = "level " + args[0];
                   return true;
                 });
  // Spaces and tabs both separate words, outer blanks are dropped and the name ignores case, so
  // the handler receives the single argument "7".
  EXPECT_TRUE(table.GMInstructionHandle("  LEVEL\t7 "));
  EXPECT_EQ(got, std::vector<std::string>{"7"});
  EXPECT_TRUE(_log->Contains("level 7", LogLevel::Info));

  EXPECT_FALSE(table.GMInstructionHandle("level"));
  EXPECT_TRUE(_log->Contains("(usage: level <n>)", LogLevel::Warning));
  EXPECT_FALSE(table.GMInstructionHandle("fly away"));
  EXPECT_TRUE(_log->Contains("Unknown command \"fly\" (type help for the list)", LogLevel::Warning));
  // A blank line names no command and counts as not handled.
  EXPECT_FALSE(table.GMInstructionHandle("   "));

  EXPECT_TRUE(table.GMInstructionHandle("help"));
  EXPECT_TRUE(_log->Contains("level <n> - jumps to level n", LogLevel::Info));
  // The base class understands nothing.
  GMInstructionManagerBase base;
  EXPECT_FALSE(base.GMInstructionHandle("help"));
}

TEST(QualityLabelTest, MarksTheFirstAndLastLevel) {
  struct Case {
    std::vector<std::string> names;
    int level;
    const char* label;
  };
  // A lone level is both first and last; the mark for the lowest wins.
  const Case cases[] = {
      {{"Only"}, 0, "图形质量：Only [最低]"},
      {{"Low", "Medium", "High"}, 0, "图形质量：Low [最低]"},
      {{"Low", "Medium", "High"}, 1, "图形质量：Medium"},
      {{"Low", "Medium", "High"}, 2, "图形质量：High [最高]"},
  };
  for (const Case& c : cases) EXPECT_EQ(QualityLabel(c.names, c.level), c.label);
}

}  // namespace
