// The whole boot and the level loop, headless on the manual clock: the boot
// scene, the preload package and screen, the game scene, the first level one
// second later, the tap, a race played by the bot, the settlement screen and
// its next button, and the second level.

#include <cstdlib>
#include <optional>

#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "game/ads/AdAgent.h"
#include "game/app/Core.h"
#include "game/app/VelMainThreadDispatcher.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/boot/GameInit.h"
#include "game/boot/PreloadInit.h"
#include "game/localisation/GameText.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/PreloadWindow.h"
#include "game/screens/SettleWindow.h"
#include "game/services/ThirdInit.h"
#include "game/ui/UITool.h"
#include "game/ui/WindowManager.h"
#include "support/LocaleGuard.h"
#include "support/UIFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIController.h"
#include "toolkit/UIRoot.h"

using namespace ui;
using testing_support::UIGameTest;

namespace {

using testing_support::LocaleGuard;
using BootTest = UIGameTest;
}  // namespace

TEST_F(BootTest, BootsThroughThePreloadScreenAndLoopsThroughLevels) {
  LocaleGuard english("en_US.UTF-8");
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  // Nothing of the UI package is loaded during the creation and start steps.
  EXPECT_TRUE(UITool::PackAdded().empty());
  ASSERT_NE(app::Core::inst(), nullptr);
  EXPECT_TRUE(app::Core::inst()->IsMainThread());
  Step();
  EXPECT_EQ(UITool::PackAdded(), (std::vector<std::string>{"Preload"}));
  EXPECT_TRUE(WindowManager::IsOpened(WindowId::PRELOAD));
  auto* preload = dynamic_cast<screens::PreloadWindow*>(WindowManager::GetWindow(WindowId::PRELOAD));
  ASSERT_NE(preload, nullptr);
  EXPECT_EQ(preload->loadCnt(), 1);
  EXPECT_TRUE(_log->Contains("CurrentScene : [WIN_PRELOAD]"));
  Step();
  EXPECT_EQ(engine::Scenes::activeSceneName(), "DezeduzuRedeze");
  // Start-up objects survive the scene change.
  EXPECT_NE(boot::GameInit::inst(), nullptr);
  // A second completion report does not load the scene again.
  preload->OnLoadComplete();
  EXPECT_EQ(preload->loadCnt(), 2);

  // One second later the first level is built and the gaming screen opens.
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 70));
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::PRELOAD));
  screens::GamingWindow* gaming = screens::GamingWindow::inst();
  ASSERT_NE(gaming->panel(), nullptr);
  EXPECT_EQ(gaming->panel()->lblLevel->text(), "Level 1");
  EXPECT_EQ(gaming->panel()->ctrlState->selectedIndex(), 0);
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->raceStarted());

  // A drag steers; lifting the finger clears it. The tap starts the race.
  engine::Vector2 a = engine::Draw2D::ScreenFromDesign({300, 900});
  engine::Vector2 b = engine::Draw2D::ScreenFromDesign({260, 900});
  engine::Input::PushTouch(engine::TouchPhase::Began, a);
  Step();
  engine::Input::PushTouch(engine::TouchPhase::Moved, b);
  Step();
  EXPECT_FLOAT_EQ(gaming->deltaX, -40);
  engine::Input::PushTouch(engine::TouchPhase::Ended, b);
  Step();
  EXPECT_FLOAT_EQ(gaming->deltaX, 0);
  EXPECT_TRUE(m->raceStarted());
  EXPECT_EQ(gaming->panel()->ctrlState->selectedIndex(), 1);  // the hint is gone

  // The bot plays the race to the end and presses "next" when it appears.
  engine::SceneObject* bot = engine::SceneObject::Create("Bot");
  bot->AddComponent<runner::AutoPilot>();
  ASSERT_TRUE(StepUntil([] { return screens::SettleWindow::inst() != nullptr; }, 60 * 90));
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 2);
  EXPECT_EQ(screens::GamingWindow::inst(), nullptr);  // closed for good
  screens::SettleWindow* settle = screens::SettleWindow::inst();
  ASSERT_NE(settle->panel(), nullptr);
  EXPECT_FALSE(settle->panel()->visible());  // the button waits a second
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 200));
  EXPECT_EQ(screens::GamingWindow::inst()->panel()->lblLevel->text(), "Level 2");
  EXPECT_EQ(screens::SettleWindow::inst(), nullptr);
  EXPECT_EQ(_log->Count(engine::LogLevel::Exception), 0);
}

TEST_F(BootTest, SettlementButtonCannotBePressedInItsFirstSecond) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 120));
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  m->OnGameStart();
  m->OnFrankEnd({});
  ASSERT_NE(screens::SettleWindow::inst(), nullptr);
  auto* btn = screens::SettleWindow::inst()->panel()->btnNext;
  engine::Vector2 c = btn->LocalToGlobal({btn->width() / 2, btn->height() / 2});
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Down, c);
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Up, c);
  EXPECT_NE(screens::SettleWindow::inst(), nullptr);  // swallowed by the invisible modal layer
  Step(61);
  int before = engine::Prefs::GetInt("LV");
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Down, c);
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Up, c);
  // The window closes, and the next level is set up at the start of the next frame.
  EXPECT_EQ(screens::SettleWindow::inst(), nullptr);
  Step();
  ASSERT_NE(screens::GamingWindow::inst(), nullptr);
  EXPECT_EQ(screens::GamingWindow::inst()->panel()->lblLevel->text(), "Level " + std::to_string(before));
}

// A level built by a press on the screen is started before its first frame is
// drawn: no frame shows its runners without bodies, its track with the
// textures unfitted or its doors blank.
TEST_F(BootTest, ALevelIsNeverDrawnBeforeItIsStarted) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 120));
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  m->OnGameStart();
  m->OnFrankEnd({});
  ASSERT_TRUE(StepUntil([] { return runner::LevelWindows::settleNextShown(); }, 120));
  const engine::SceneObject* oldGroup = m->players();
  runner::LevelWindows::PressSettleNext();
  ASSERT_TRUE(StepUntil([&] { return m->players() != oldGroup; }, 10));
  // The end of the frame that built it: what is drawn now.
  for (auto& r : m->franks())
    EXPECT_TRUE(r && r->combiner() && r->combiner()->body) << "a runner of the new level is drawn without its body";
}

// Below first place the settlement screen shows the place with a retry that
// replays the level just raced; a win shows only next, which goes on.
TEST_F(BootTest, SettlementShowsThePlaceAndRetryReplaysTheLevel) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 120));
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  auto press = [this](toolkit::UIObject* b) {
    engine::Vector2 c = b->LocalToGlobal({b->width() / 2, b->height() / 2});
    toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Down, c);
    toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Up, c);
    Step();
  };
  auto runner = [m](const char* name) {
    for (auto& r : m->franks())
      if (r && r->sceneObject().name == name) return r.Get();
    return static_cast<runner::Vavuvirarudo*>(nullptr);
  };
  // Two rivals arrive before the player: third place.
  m->OnGameStart();
  Step(30);
  m->OnRunnerArrived(*runner("Rival1"));
  m->OnRunnerArrived(*runner("Rival2"));
  Step(30);
  m->OnRunnerArrived(*runner("Player"));
  m->OnFrankEnd({});
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 2);
  ASSERT_NE(screens::SettleWindow::inst(), nullptr);
  UI::Preload::UISettleFrame* p = screens::SettleWindow::inst()->panel();
  EXPECT_EQ(p->lblPlace->text(), "3rd");
  EXPECT_EQ(p->ctrlResult->selectedIndex(), 1);
  EXPECT_EQ(p->lblTime->text(), "Time 1.0 s");
  EXPECT_EQ(p->lblParts->text(), "No parts taken");
  Step(61);
  ASSERT_TRUE(p->btnRetry->visible());
  press(p->btnRetry);
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 120));
  EXPECT_EQ(screens::SettleWindow::inst(), nullptr);
  EXPECT_EQ(screens::GamingWindow::inst()->panel()->lblLevel->text(), "Level 1");
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 1);
  // This time the player is first: a win, and next goes on to level 2.
  m->OnGameStart();
  Step(10);
  m->OnRunnerArrived(*runner("Player"));
  m->OnFrankEnd({});
  ASSERT_NE(screens::SettleWindow::inst(), nullptr);
  p = screens::SettleWindow::inst()->panel();
  EXPECT_EQ(p->lblPlace->text(), "1st");
  EXPECT_EQ(p->lblTitle->text(), "You win!");
  EXPECT_EQ(p->ctrlResult->selectedIndex(), 0);
  Step(61);
  EXPECT_FALSE(p->btnRetry->visible() && p->btnRetry->parent());
  press(p->btnNext);
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 120));
  EXPECT_EQ(screens::GamingWindow::inst()->panel()->lblLevel->text(), "Level 2");
}

namespace {
// Every single instance the boot scene brings up, by name.
std::vector<std::pair<std::string, const void*>> BootSingletons() {
  return {{"GameInit", boot::GameInit::inst()},       {"Core", app::Core::inst()},
          {"PreloadInit", boot::PreloadInit::inst()}, {"VelMainThreadDispatcher", app::VelMainThreadDispatcher::inst()},
          {"ThirdInit", services::ThirdInit::inst()}, {"AdAgent", Ad::AdAgent::inst()}};
}
}  // namespace

TEST_F(BootTest, WithoutALevelDriverThePreloadScreenStillCloses) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  Step();
  ASSERT_TRUE(WindowManager::IsOpened(WindowId::PRELOAD));
  const auto before = BootSingletons();
  for (auto& [name, instance] : before) EXPECT_NE(instance, nullptr) << name;
  // The game scene is replaced by the boot scene again before the second is over.
  engine::Scenes::Load("Preload");
  Step(80);
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::PRELOAD));
  EXPECT_EQ(screens::GamingWindow::inst(), nullptr);
  // The second boot scene found the survivors and started nothing twice:
  // every single instance is still the first one, alive.
  EXPECT_FALSE(_log->Contains("@WindowManager registered"));
  EXPECT_EQ(BootSingletons(), before);
  EXPECT_EQ(WindowManager::GetWindows(WindowId::PRELOAD).size(), 0u);
}

// A boot object made while the first lives does nothing, whatever the order of
// its behaviours: with the loader before the start-up that destroys the copy,
// no second loader starts and no second preload screen opens.
TEST_F(BootTest, ABootCopyStartsNothingWhateverItsComponentOrder) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 120));
  const auto before = BootSingletons();
  engine::SceneObject* copy = engine::SceneObject::Create("Boot");
  copy->AddComponent<services::ThirdInit>();
  copy->AddComponent<boot::PreloadInit>();
  copy->AddComponent<app::Core>();
  copy->AddComponent<boot::GameInit>();
  Step(5);
  EXPECT_EQ(BootSingletons(), before);
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::PRELOAD));
  EXPECT_FALSE(WindowManager::IsOpening(WindowId::PRELOAD));
  EXPECT_EQ(engine::Scenes::activeSceneName(), "DezeduzuRedeze");
  EXPECT_NE(screens::GamingWindow::inst(), nullptr);
}

// The hand-over to the level driver belongs to the boot sequence, not to the
// preload window: disposed before its second is over, the first level still comes.
TEST_F(BootTest, APreloadWindowDisposedEarlyStillHandsOverToTheLevelDriver) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  Step();
  auto* preload = dynamic_cast<screens::PreloadWindow*>(WindowManager::GetWindow(WindowId::PRELOAD));
  ASSERT_NE(preload, nullptr);
  Step(5);
  ASSERT_EQ(engine::Scenes::activeSceneName(), "DezeduzuRedeze");
  preload->Dispose();
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 70));
  ASSERT_NE(runner::VavuvirarudoManager::inst(), nullptr);
  EXPECT_EQ(screens::GamingWindow::inst()->panel()->lblLevel->text().rfind("Level ", 0), 0u);
  EXPECT_EQ(_log->Count(engine::LogLevel::Exception), 0);
}

TEST_F(BootTest, TheScreensSpeakTheDesktopsLanguage) {
  LocaleGuard french("fr_FR.UTF-8");
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  ASSERT_TRUE(StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 120));
  EXPECT_EQ(screens::GamingWindow::inst()->panel()->lblLevel->text(), "Niveau 1");
  // The live place beside it, too.
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  ASSERT_NE(m, nullptr);
  m->OnGameStart();
  Step(5);
  ASSERT_GT(m->playerPlace(), 0);
  EXPECT_EQ(screens::GamingWindow::inst()->panel()->lblPlace->text(), localisation::GameText::Place(m->playerPlace()));
  EXPECT_EQ(localisation::GameText::Place(1), "1er");
}
