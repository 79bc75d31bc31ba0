// The shipped content, booted for real and played: a level from the preload
// screen to the settlement screen logs no warning and no error, so a missing
// resource, a misnamed setting or a broken reference shows up here.

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/runner/AutoPilot.h"
#include "support/EngineFixture.h"

namespace {

using testing_support::EngineTest;

using ContentLintTest = EngineTest;

TEST_F(ContentLintTest, ABootedLevelPlayedToItsEndLogsNoWarningOrError) {
  engine::Prefs::SetInt("LV", 1);
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  engine::SceneObject* bot = engine::SceneObject::Create("Bot");
  engine::Scenes::KeepAlive(*bot);
  bot->AddComponent<runner::AutoPilot>()->pressNext = false;
  for (int i = 0; i < 60 * 120 && engine::Prefs::GetInt("LV", 1) == 1; ++i) Step();
  EXPECT_EQ(engine::Prefs::GetInt("LV", 1), 2) << "the bot did not finish level 1";
  Step(120);  // the settlement screen opens and settles
  std::string faults;
  for (const auto& line : _log->lines())
    if (line.level != engine::LogLevel::Info) faults += line.text + "\n";
  EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
