#include "RunnerFixture.h"

#include "engine/Time.h"
#include "game/app/DelegateDef.h"
#include "game/app/Message.h"
#include "game/runner/InputManager.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/Voyager.h"
#include "game/ui/MyUBBParser.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WinTool.h"
#include "toolkit/UBBParser.h"

namespace runner_test {

void RunnerTest::SetUp() {
  EngineTest::SetUp();
  // The AI's door checks run on real time; tie it to the manual clock.
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
}

void RunnerTest::TearDown() {
  // Emptied first, so the fixture's template references are gone before the engine shuts down.
  _templates.clear();
  EngineTest::TearDown();
}

std::shared_ptr<engine::Template> RunnerTest::Parse(const std::string& json, const std::string& name) {
  auto t = engine::Template::FromText(json, name);
  if (t) _templates.push_back(t);
  return t;
}

void RunnerTest::PrepareWindows() {
  ui::UITool::UI_DIR() = "UI/";
  ui::UIABandleProxy::inst().Init();
  ui::WinTool::RegisterWindows();
  ui::UIStacker::InitWinPriority();
  toolkit::UBBParser::SetInstance(std::make_unique<ui::MyUBBParser>());
  bool loaded = false;
  ui::UITool::LoadUIPack(ui::UIPackName::Preload, app::DelegateDef::calleeVoid([&loaded] { loaded = true; }), false,
                         "");
  for (int i = 0; i < 120 && !loaded; ++i) Step();
  ASSERT_TRUE(loaded);
}

engine::SceneObject* RunnerTest::Build(const std::string& json, const std::string& name) {
  auto t = Parse(json, name);
  return t ? engine::Instantiate(t) : nullptr;
}

}  // namespace runner_test
