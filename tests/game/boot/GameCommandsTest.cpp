// The console in the boot scene with the game's commands wired to it.

#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/boot/GameInit.h"
#include "game/debug/Debugger.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "support/UIFixture.h"

namespace {

using GameCommandsTest = testing_support::UIGameTest;

TEST_F(GameCommandsTest, TheBootConsoleRunsTheGameCommands) {
  debug::Debugger::processAllowsDebugging() = true;
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  for (int i = 0;
       i < 300 && !(runner::VavuvirarudoManager::inst() && !runner::VavuvirarudoManager::inst()->franks().empty()); ++i)
    Step();
  ASSERT_NE(runner::VavuvirarudoManager::inst(), nullptr);
  auto* console = boot::GameInit::inst()->sceneObject().GetComponent<debug::Debugger>();
  ASSERT_NE(console, nullptr);
  ASSERT_TRUE(console->gmInstructionHandleCallback);
  auto run = [&](const std::string& text) {
    console->SetCommandText(text);
    console->SubmitInstruction();
  };

  run("slowmo 0.5");
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  run("slowmo 9");  // out of range: refused, unchanged
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_TRUE(_log->Contains("(usage: slowmo [scale])", engine::LogLevel::Warning));

  run("part eagle_wings");
  EXPECT_TRUE(_log->Contains("the player takes Eagle_Wings", engine::LogLevel::Info));
  run("part Dragon_Wings");
  EXPECT_TRUE(_log->Contains("no part \"Dragon_Wings\"", engine::LogLevel::Warning));

  run("level 3");
  for (int i = 0; i < 120 && runner::VavuvirarudoManager::inst()->gameLv() != 3; ++i) Step();
  EXPECT_EQ(runner::VavuvirarudoManager::inst()->gameLv(), 3);

  run("bot");
  EXPECT_TRUE(_log->Contains("bot on", engine::LogLevel::Info));
  run("triggers on");
  Step(2);
  EXPECT_TRUE(_log->Contains("triggers shown", engine::LogLevel::Info));
  run("help");
  EXPECT_TRUE(_log->Contains("level <n> - jumps to level n", engine::LogLevel::Info));
  // What was typed shows in the console's own list too.
  EXPECT_EQ(console->logInformations().back().type, "Info");
}

}  // namespace
