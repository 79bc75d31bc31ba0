// The generated sounds and part icons load through the engine's own loaders
// as the game asks for them.

#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerGroup.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using GeneratedContentTest = EngineTest;

TEST_F(GeneratedContentTest, EverySoundTheGameNamesLoads) {
  for (const char* name : {"Sound/button_click",  "Sound/one_min_passed", "Sound/windflower",   "Sound/windflower01",
                           "Sound/windflower02",  "Sound/windflower03",   "Sound/bgm",          "Sound/bgm_settle",
                           "Sound/tap_start",     "Sound/door_chime",     "Sound/door_roar",    "Sound/door_splash",
                           "Sound/door_flap",     "Sound/door_boing",     "Sound/door_trumpet", "Sound/part_pop",
                           "Sound/swim_splash0",  "Sound/swim_splash1",   "Sound/swim_splash2", "Sound/climb_scrape0",
                           "Sound/climb_scrape1", "Sound/punch0",         "Sound/punch1",       "Sound/fall",
                           "Sound/finish_first",  "Sound/finish_good",    "Sound/finish_late",  "Sound/window_open",
                           "Sound/window_close"}) {
    auto clip = Resources::Load<AudioClip>(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length(), 0.05f) << name;
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << name << " is silent";
    EXPECT_LE(peak, 1.0f) << name;
  }
}

TEST_F(GeneratedContentTest, EveryPartHasAnIconWithAClearBackground) {
  for (const char* part : {"Cheetah_Legs", "Crocodile_Tail", "Eagle_Wings", "Elephant_Head", "Frog_Arms",
                           "Giraffe_Head", "Human_Arms", "Human_Body", "Human_Head", "Human_Legs", "Monkey_Arms",
                           "Rabbit_Legs", "Rhino_Head", "Shark_Fin", "Turtle_Shell"}) {
    auto icon = Resources::Load<Texture>(std::string("Textures/Icons/") + part);
    ASSERT_NE(icon, nullptr) << part;
    EXPECT_EQ(icon->width(), 128);
    EXPECT_EQ(icon->GetPixel32(0, 0).a, 0) << part;
    EXPECT_EQ(icon->GetPixel32(64, 64).a, 255) << part;
  }
}

}  // namespace

namespace {

TEST_F(GeneratedContentTest, TheTwoMixerGroupsLoadWithTheirLevels) {
  auto music = Resources::Load<engine::MixerGroup>("Sound/Mixer/Music");
  auto effects = Resources::Load<engine::MixerGroup>("Sound/Mixer/Effects");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effects, nullptr);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_FLOAT_EQ(effects->gain(), 1.0f);
}

}  // namespace
