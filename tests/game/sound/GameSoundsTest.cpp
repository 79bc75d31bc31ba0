// The game's sounds heard through the mixer, rendered into buffers as the
// sound card would take them: every race event, the motion sounds, the music
// loops, the switches and the pause, and a burst of everything at once.

#include <cmath>
#include <functional>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/sound/SoundCache.h"
#include "game/sound/SoundDirector.h"
#include "game/sound/SoundTool.h"
#include "support/MixerProbe.h"
#include "support/UIFixture.h"

using testing_support::AnySounding;
using testing_support::Peak;
using testing_support::RenderMix;
using testing_support::Sounding;
using namespace sound;
using engine::AudioMixer;
using testing_support::UIGameTest;

namespace {

constexpr int kFrame = engine::AudioClip::kSampleRate / 60;  // one game frame of sound

class GameSoundsTest : public UIGameTest {
 protected:
  void SetUp() override {
    UIGameTest::SetUp();
    SoundTool::inst();
    SoundCache::InitGameSounds();
    Step();  // the sound object's behaviour joins the frame
  }
};

TEST_F(GameSoundsTest, EveryRaceEventIsHeardInTheNextBuffer) {
  const auto& doors = SoundCache::doors();
  ASSERT_EQ(doors.size(), static_cast<size_t>(DoorFlavour::MAX));
  auto door = [&](DoorFlavour f) { return doors[static_cast<size_t>(f)]; };
  struct Case {
    const char* name;
    std::function<void()> event;
    SoundCache::Clip expected;
  };
  const std::vector<Case> cases = {
      {"tap to start", [] { SoundCache::PlayTapStart(); }, SoundCache::tapStart()},
      {"cheetah door", [] { SoundCache::PlayDoor("Cheetah_Legs"); }, door(DoorFlavour::ROAR)},
      {"rhino door", [] { SoundCache::PlayDoor("Rhino_Head"); }, door(DoorFlavour::ROAR)},
      {"shark door", [] { SoundCache::PlayDoor("Shark_Fin"); }, door(DoorFlavour::SPLASH)},
      {"eagle door", [] { SoundCache::PlayDoor("Eagle_Wings"); }, door(DoorFlavour::FLAP)},
      {"rabbit door", [] { SoundCache::PlayDoor("Rabbit_Legs"); }, door(DoorFlavour::BOING)},
      {"elephant door", [] { SoundCache::PlayDoor("Elephant_Head"); }, door(DoorFlavour::TRUMPET)},
      {"human door", [] { SoundCache::PlayDoor("Human_Arms"); }, door(DoorFlavour::PLAIN)},
      {"unknown door", [] { SoundCache::PlayDoor(""); }, door(DoorFlavour::PLAIN)},
      {"part change", [] { SoundCache::PlayPartPop(); }, SoundCache::partPop()},
      {"fall", [] { SoundCache::PlayFall(); }, SoundCache::fall()},
      {"first place", [] { SoundCache::PlayFinish(1); }, SoundCache::finishFirst()},
      {"third place", [] { SoundCache::PlayFinish(3); }, SoundCache::finishGood()},
      {"fifth place", [] { SoundCache::PlayFinish(5); }, SoundCache::finishLate()},
      {"swimming", [] { SoundCache::SetMotion(Motion::SWIM); }, SoundCache::swim().front()},
      {"climbing", [] { SoundCache::SetMotion(Motion::CLAMB); }, SoundCache::climb().front()},
      {"flying", [] { SoundCache::SetMotion(Motion::FLY); }, SoundCache::fly0()},
      {"boxing", [] { SoundCache::SetMotion(Motion::BOXING); }, SoundCache::punch().front()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.expected, nullptr);
    SoundCache::SetMotion(Motion::NONE);
    Step();
    AudioMixer::StopAll();
    c.event();
    EXPECT_TRUE(Sounding(c.expected));
    EXPECT_GT(Peak(RenderMix(kFrame)), 0.001f);
  }
  // The finish turns the music to the settlement's track.
  EXPECT_EQ(SoundTool::inst().musicSource()->clip, SoundCache::bgmSettle());
}

TEST_F(GameSoundsTest, MotionSoundsKeepTheirBeatAndEndWithTheMotion) {
  // Splashes every stroke while swimming.
  SoundCache::SetMotion(Motion::SWIM);
  int splashes = 0;
  bool was = false;
  for (int i = 0; i < 126; ++i) {  // 2.1 s
    const bool now = AnySounding(SoundCache::swim());
    splashes += now && !was;
    was = now;
    Step();
  }
  EXPECT_GE(splashes, 5);
  EXPECT_LE(splashes, 6);
  // Wind blows without a gap while flying, and dies away soon after.
  SoundCache::SetMotion(Motion::FLY);
  const std::vector<SoundCache::Clip> gusts = {SoundCache::fly0(), SoundCache::fly1(), SoundCache::fly2(),
                                               SoundCache::fly3()};
  for (int i = 0; i < 240; ++i) {
    ASSERT_TRUE(AnySounding(gusts)) << "no wind at frame " << i;
    Step();
  }
  SoundCache::SetMotion(Motion::RUN);
  EXPECT_FALSE(AnySounding(gusts));  // fading out, no longer counted
  Step(30);
  EXPECT_EQ(Peak(RenderMix(kFrame)), 0.0f);
  // With the effects muted the motion makes no sound.
  SoundTool::inst().SetSfxMute(true);
  SoundCache::SetMotion(Motion::BOXING);
  Step(60);
  EXPECT_FALSE(AnySounding(SoundCache::punch()));
}

// The loop's end runs into its beginning sample for sample, the join is no
// steeper than the music itself, and neither end is silent.
TEST_F(GameSoundsTest, MusicLoopsWithoutAGapOrAClick) {
  for (const auto& clip : {SoundCache::bgm(), SoundCache::bgmSettle()}) {
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->name);
    const auto& s = clip->samples();
    const int n = clip->frames();
    float steepest = 0;
    for (int i = 1; i < n; ++i) steepest = std::max(steepest, std::abs(s[i * 2] - s[i * 2 - 2]));
    EXPECT_LE(std::abs(s[0] - s[(n - 1) * 2]), steepest);
    AudioMixer::StopAll();
    SoundTool::inst().PlayBGM(clip, 1.0f);
    SoundTool::inst().musicSource()->SetTime(clip->length() - 0.05f);
    const float gain = SoundTool::inst().musicMixer() ? SoundTool::inst().musicMixer()->gain() : 1.0f;
    RenderMix(1);  // past the start's click fade
    const int start = static_cast<int>(std::lround(SoundTool::inst().musicSource()->time() * 48000));
    const auto out = RenderMix(4800);
    for (int i = 0; i < 4800; i += 7) {
      const int at = (start + i) % n;
      ASSERT_NEAR(out[i * 2], s[at * 2] * gain, 2e-3) << "frame " << i;
    }
    auto rms = [&](int from, int count) {
      double sum = 0;
      for (int i = from; i < from + count; ++i) sum += static_cast<double>(s[i * 2]) * s[i * 2];
      return std::sqrt(sum / count);
    };
    // No breath at the join: both ends carry a fair share of the loop's level.
    const double level = rms(0, n);
    EXPECT_GT(rms(0, 2400), 0.15 * level);
    EXPECT_GT(rms(n - 2400, 2400), 0.15 * level);
  }
}

TEST_F(GameSoundsTest, MutingSilencesAtOnceAndPausingHoldsInPlace) {
  SoundTool& tool = SoundTool::inst();
  SoundCache::PlayRaceMusic();
  RenderMix(kFrame * 20);  // the music has come in
  tool.PlayEffect(SoundCache::fall());
  EXPECT_GT(Peak(RenderMix(kFrame)), 0.01f);
  tool.SetMusicMute(true);
  tool.SetSfxMute(true);
  EXPECT_EQ(Peak(RenderMix(kFrame)), 0.0f);
  tool.SetMusicMute(false);
  EXPECT_GT(Peak(RenderMix(kFrame)), 0.005f);
  tool.SetSfxMute(false);

  // The game's pause holds the music where it is; a click on a pause screen is heard.
  tool.PauseAll();
  RenderMix(kFrame);
  const float held = tool.musicSource()->time();
  EXPECT_EQ(Peak(RenderMix(kFrame * 10)), 0.0f);
  EXPECT_FLOAT_EQ(tool.musicSource()->time(), held);
  tool.PlayEffect(SoundCache::partPop());
  EXPECT_GT(Peak(RenderMix(kFrame)), 0.01f);
  // Minimised while paused: resuming the game alone does not bring the sound back.
  engine::Engine::Current().SetPaused(true);
  tool.ResumeAll();
  EXPECT_TRUE(tool.paused());
  engine::Engine::Current().SetPaused(false);
  EXPECT_FALSE(tool.paused());
  RenderMix(kFrame);
  EXPECT_GT(tool.musicSource()->time(), held);
  EXPECT_GT(Peak(RenderMix(kFrame)), 0.005f);

  // The music's own pause resumes where it stopped, not from the top.
  RenderMix(kFrame * 30);
  tool.PauseBGM();
  RenderMix(kFrame);
  const float at = tool.musicSource()->time();
  EXPECT_GT(at, 0.5f);
  RenderMix(kFrame * 10);
  tool.UnPauseBGM();
  EXPECT_FLOAT_EQ(tool.musicSource()->time(), at);
  EXPECT_GT(Peak(RenderMix(kFrame)), 0.005f);
}

TEST_F(GameSoundsTest, ABurstOfThirtyTwoEffectsOverTheMusicNeverReachesFullScale) {
  SoundCache::PlayRaceMusic();
  std::vector<SoundCache::Clip> all = {SoundCache::tapStart(),    SoundCache::partPop(),    SoundCache::fall(),
                                       SoundCache::finishFirst(), SoundCache::finishGood(), SoundCache::windowOpen()};
  for (const auto& d : SoundCache::doors()) all.push_back(d);
  for (const auto& p : SoundCache::punch()) all.push_back(p);
  for (const auto& w : SoundCache::swim()) all.push_back(w);
  for (int i = 0; i < 32; ++i) SoundTool::inst().PlayEffect(all[static_cast<size_t>(i) % all.size()], 1.0f);
  float peak = 0;
  for (int i = 0; i < 60; ++i) peak = std::max(peak, Peak(RenderMix(kFrame)));
  EXPECT_LE(peak, AudioMixer::kCeiling + 1e-6f);
  EXPECT_GT(peak, 0.5f);
}

}  // namespace
