// Whole levels of the real game scene, played by the player bot through the
// engine's touch input, on the manual clock.

#include <map>

#include "RunnerFixture.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/app/Message.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/LevelWindows.h"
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

  int _frankFinals = 0;
};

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

// All eight levels in a row, the bot pressing next on the settlement screen:
// it wins each, never falls, and each race lasts a sensible time; at the gaps
// AI runners that picked other doors fall.
TEST_F(FullLevelTest, EveryLevelIsWonByTheBotOneAfterAnother) {
  Boot(1);
  int aiFalls = 0, aiWithParts = 0;
  for (int lv = 1; lv <= 8; ++lv) {
    const RaceResult r = PlayOne();
    EXPECT_EQ(r.level, lv);
    EXPECT_TRUE(r.finished) << lv;
    EXPECT_EQ(r.frankFinals, 1) << lv;
    EXPECT_EQ(r.playerFalls, 0) << lv;
    EXPECT_EQ(r.place, 1) << lv;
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
  EXPECT_GT(aiFalls, 0);
  EXPECT_GT(aiWithParts, 8);  // the AI runners choose doors too
}

}  // namespace
