// Whole levels of the real game scene, played by the player bot through the
// engine's touch input, on the manual clock.

#include "RunnerFixture.h"

#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/app/Message.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/VavuvirarudoPartDoor.h"

#include <map>

using namespace runner;

namespace {

struct RaceResult {
  bool finished = false;
  float seconds = 0;  // from the tap to the player's arrival
  int frankFinals = 0;
  int playerFalls = 0;
  int aiFalls = 0;
  std::vector<std::string> fallen;
};

class FullLevelTest : public runner_test::RunnerTest {
protected:
  RaceResult Play(int level, float maxSeconds = 120) {
    engine::Prefs::SetInt("LV", level);
    EXPECT_TRUE(_engine->LoadSceneNow("DezeduzuRedeze"));
    VavuvirarudoManager* m = VavuvirarudoManager::inst();
    EXPECT_TRUE(m);
    RaceResult result;
    if (!m) return result;
    app::Message::AddListener(app::MsgType::FRANK_FINAL,
                              app::EventListener([&result](const std::any&) { ++result.frankFinals; }));
    m->InitGame();
    engine::SceneObject* bot = engine::SceneObject::Create("Bot");
    bot->AddComponent<AutoPilot>()->pressNext = false;
    std::map<const Vavuvirarudo*, bool> seenFallen;
    const float dt = 1.0f / 60;
    float t = 0;
    while (t < maxSeconds && !m->levelEnded()) {
      Step(1, dt);
      if (m->raceStarted()) t += dt;
      for (auto& r : m->franks())
        if (r && r->hasFallen() && !seenFallen[r.Get()]) {
          seenFallen[r.Get()] = true;
          (r->velTag == VelTags::PLAYER ? result.playerFalls : result.aiFalls)++;
          result.fallen.push_back(r->sceneObject().name);
        }
    }
    result.finished = m->levelEnded();
    result.seconds = t;
    Step(30, dt);  // the race goes on after the end; nothing more is sent
    return result;
  }
};

TEST_F(FullLevelTest, LevelOneIsWonThroughTheSuitingDoors) {
  const RaceResult r = Play(1);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.frankFinals, 1);
  EXPECT_EQ(r.playerFalls, 0);
  EXPECT_EQ(engine::Prefs::GetInt("LV"), 2);
  EXPECT_GT(r.seconds, 15.0f);
  EXPECT_LT(r.seconds, 60.0f);
  EXPECT_TRUE(LevelWindows::settleOpen());
  // The player passed the suiting door of each row (a door the player passed
  // hides its sign) and no other.
  engine::SceneObject* level = VavuvirarudoManager::inst()->level();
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
  std::printf("level 1: %.1f s\n", r.seconds);
}

}  // namespace

namespace {
TEST_F(FullLevelTest, DISABLED_Timings) {
  for (int lv : {1, 2, 4, 5}) {
    RestartEngine();
    runner_test::ResetRunnerClassState();
    engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
    const RaceResult r = Play(lv);
    std::printf("level %d: finished %d in %.1f s, ai falls %d\n", lv, r.finished, r.seconds, r.aiFalls);
  }
}
}  // namespace
