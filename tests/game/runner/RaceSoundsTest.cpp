// A whole level of the real game, played by the bot, listened to: the music
// plays from the preload screen on, and every event of the race (the tap, each
// door, the part change, each way of moving, the finish) is heard within two
// frames of happening.

#include <map>
#include <set>

#include "RunnerFixture.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/sound/SoundCache.h"
#include "game/sound/SoundTool.h"
#include "support/MixerProbe.h"

using testing_support::AnySounding;
using testing_support::Sounding;
using namespace runner;
using sound::SoundCache;

namespace {

using RaceSoundsTest = runner_test::RunnerTest;

TEST_F(RaceSoundsTest, ALevelIsHeardEventByEvent) {
  engine::Prefs::SetInt("LV", 1);
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  Step(2, 1.0f / 60);
  // The preload screen is up, and so is the music.
  EXPECT_TRUE(Sounding(SoundCache::bgm()));
  EXPECT_GT(sound::SoundTool::inst().musicSource()->volume(), 0.0f);
  for (int i = 0; i < 600 && !(VavuvirarudoManager::inst() && VavuvirarudoManager::inst()->players()); ++i)
    Step(1, 1.0f / 60);
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  ASSERT_TRUE(m && m->players());
  engine::SceneObject* botObj = engine::SceneObject::Create("Bot");
  engine::Scenes::KeepAlive(*botObj);
  botObj->AddComponent<AutoPilot>()->pressNext = false;

  // Each event opens a window of two frames in which its sound must start.
  struct Expectation {
    std::string what;
    std::function<bool()> heard;
    int framesLeft = 3;  // this frame and the two after it
  };
  std::vector<Expectation> pending;
  std::vector<std::string> missed;
  std::set<std::string> heard;
  auto expect = [&](std::string what, std::function<bool()> test) { pending.push_back({std::move(what), test}); };

  Vavuvirarudo* player = nullptr;
  for (auto& r : m->franks())
    if (r && r->velTag == VelTags::PLAYER) player = r.Get();
  ASSERT_TRUE(player);
  std::set<std::string> parts;
  auto activeParts = [&] {
    std::set<std::string> now;
    if (player->combiner())
      for (auto& child : player->combiner()->transform().children())
        if (child->activeSelf()) now.insert(child->name);
    return now;
  };
  parts = activeParts();
  bool started = false;
  body::BodyAnmType anm = body::BodyAnmType::NONE;
  for (int frame = 0; frame < 60 * 90 && !m->levelEnded(); ++frame) {
    Step(1, 1.0f / 60);
    if (!started && m->raceStarted()) {
      started = true;
      expect("tap to start", [] { return Sounding(SoundCache::tapStart()); });
    }
    // Parts arriving once the race is on come through doors.
    for (const auto& name : activeParts())
      if (started && !parts.count(name)) {
        const auto flavour = static_cast<size_t>(SoundCache::FlavourOf(name));
        expect("door " + name, [flavour] { return Sounding(SoundCache::doors()[flavour]); });
        expect("part change to " + name, [] { return Sounding(SoundCache::partPop()); });
      }
    parts = activeParts();
    if (player->combiner() && player->combiner()->typeAnm != anm) {
      anm = player->combiner()->typeAnm;
      const std::vector<SoundCache::Clip> gusts = {SoundCache::fly0(), SoundCache::fly1(), SoundCache::fly2(),
                                                   SoundCache::fly3()};
      switch (anm) {
        case body::BodyAnmType::SWIM:
          expect("swimming", [] { return AnySounding(SoundCache::swim()); });
          break;
        case body::BodyAnmType::CLAMB:
          expect("climbing", [] { return AnySounding(SoundCache::climb()); });
          break;
        case body::BodyAnmType::FLY:
          expect("flying", [gusts] { return AnySounding(gusts); });
          break;
        case body::BodyAnmType::BOXING:
          expect("boxing", [] { return AnySounding(SoundCache::punch()); });
          break;
        default:
          break;
      }
    }
    if (m->levelEnded()) {
      expect("first place", [] { return Sounding(SoundCache::finishFirst()); });
      expect("settlement window", [] { return Sounding(SoundCache::windowOpen()); });
    }
    for (auto& e : pending) {
      if (e.heard()) {
        heard.insert(e.what);
        e.framesLeft = -1;
      } else if (--e.framesLeft == 0) {
        missed.push_back(e.what);
      }
    }
    std::erase_if(pending, [](const Expectation& e) { return e.framesLeft <= 0; });
  }
  for (int i = 0; i < 3 && !pending.empty(); ++i) {
    Step(1, 1.0f / 60);
    for (auto& e : pending)
      if (e.framesLeft > 0 && e.heard()) heard.insert(e.what), e.framesLeft = -1;
    std::erase_if(pending, [](const Expectation& e) { return e.framesLeft < 0; });
  }
  for (const auto& e : pending) missed.push_back(e.what);
  ASSERT_TRUE(m->levelEnded());
  EXPECT_TRUE(missed.empty()) << "not heard: " << ::testing::PrintToString(missed);
  // A level holds at least the tap, two doors, swimming and the finish.
  EXPECT_TRUE(heard.count("tap to start"));
  EXPECT_TRUE(heard.count("swimming"));
  EXPECT_TRUE(heard.count("first place"));
  EXPECT_GE(std::count_if(heard.begin(), heard.end(), [](const std::string& h) { return h.rfind("door ", 0) == 0; }),
            2);
  // The settlement brings its own music.
  Step(90, 1.0f / 60);
  EXPECT_TRUE(Sounding(SoundCache::bgmSettle()));
  EXPECT_FALSE(Sounding(SoundCache::bgm()));
}

}  // namespace
