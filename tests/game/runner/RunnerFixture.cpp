#include "RunnerFixture.h"

#include "engine/Time.h"
#include "game/app/Message.h"
#include "game/runner/InputManager.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/Voyager.h"
#include "game/ui/UIFramework.h"
#include "game/ui/UITool.h"
#include "game/ui/WinTool.h"

namespace runner_test {

void ResetRunnerClassState() {
  app::Message::Reset();
  runner::VavuvirarudoPartDoor::ResetClassState();
  runner::LevelWindows::ResetClassState();
  runner::HorizonClamp::ResetClassState();
  runner::InputManager::ResetClassState();
  ui::ResetUIClassState();
}

void RunnerTest::SetUp() {
  EngineTest::SetUp();
  ResetRunnerClassState();
  // The race's screens are windows of the "Preload" package, as in the game.
  ui::WinTool::RegisterWindows();
  ui::UITool::LoadUIPackage(ui::UIPackageName::Preload, false);
  // The AI's door checks run on real time; tie it to the manual clock.
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
}

void RunnerTest::TearDown() {
  _templates.clear();
  EngineTest::TearDown();
  ResetRunnerClassState();
}

std::shared_ptr<engine::Template> RunnerTest::Parse(const std::string& json, const std::string& name) {
  auto t = engine::Template::FromText(json, name);
  if (t) _templates.push_back(t);
  return t;
}

engine::SceneObject* RunnerTest::Build(const std::string& json, const std::string& name) {
  auto t = Parse(json, name);
  return t ? engine::Instantiate(t) : nullptr;
}

}  // namespace runner_test
