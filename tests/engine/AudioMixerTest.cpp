// The mixer on the null device: a one-shot over a loop at set volumes through
// two groups, read back from the mixed buffer; sources and WAV clips.

#include <SDL2/SDL.h>

#include <cstring>
#include <fstream>

#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "support/EngineFixture.h"
#include "support/MixerProbe.h"

using testing_support::Peak;
using testing_support::RenderMix;
using namespace engine;
using testing_support::EngineTest;

namespace {

// A clip whose every frame holds the same value on both channels.
std::shared_ptr<AudioClip> Constant(float value, int frames) {
  return AudioClip::FromSamples(std::vector<float>(static_cast<size_t>(frames) * 2, value), "constant");
}

std::vector<float> MixFrames(int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  AudioMixer::Mix(out.data(), frames);
  return out;
}

using AudioMixerTest = EngineTest;

TEST_F(AudioMixerTest, OneShotOverALoopAtGroupVolumes) {
  auto music = std::make_shared<MixerGroup>();
  auto effects = std::make_shared<MixerGroup>();
  music->SetVolume(0.5f);
  effects->SetVolume(0.8f);
  // A loop of 4 frames ramping 0.1..0.4, so wrapping shows in the output.
  auto loop = AudioClip::FromSamples({0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f}, "loop");
  const int bgm = AudioMixer::Play({loop, music, 1.0f, 1.0f, true, false});
  const int shot = AudioMixer::Play({Constant(0.25f, 6), effects, 0.5f, 1.0f, false, false});

  const auto out = MixFrames(10);
  const float ramp[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (int i = 0; i < 10; ++i) {
    const float expected = ramp[i % 4] * 0.5f + (i < 6 ? 0.25f * 0.5f * 0.8f : 0.0f);
    EXPECT_NEAR(out[i * 2], expected, 1e-6) << "frame " << i;
    EXPECT_NEAR(out[i * 2 + 1], expected, 1e-6) << "frame " << i;
  }
  EXPECT_FALSE(AudioMixer::IsPlaying(shot));
  EXPECT_TRUE(AudioMixer::IsPlaying(bgm));

  // Muting the group silences its voices but keeps them running.
  music->SetMute(true);
  for (float v : MixFrames(4)) EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(AudioMixer::IsPlaying(bgm));
  music->SetMute(false);
  EXPECT_NEAR(MixFrames(1)[0], 0.3f * 0.5f, 1e-6);  // 14 frames in: position 2 of the loop
}

TEST_F(AudioMixerTest, PitchResamplesAndOverlappingOneShotsAdd) {
  auto ramp = AudioClip::FromSamples({0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f}, "ramp");
  AudioMixer::Play({ramp, nullptr, 1.0f, 0.5f, false, false});
  auto half = MixFrames(4);
  EXPECT_NEAR(half[0], 0.0f, 1e-6);
  EXPECT_NEAR(half[2], 0.5f, 1e-6);
  EXPECT_NEAR(half[4], 1.0f, 1e-6);
  AudioMixer::StopAll();

  auto a = Constant(0.1f, 100);
  for (int i = 0; i < 3; ++i) AudioMixer::Play({a, nullptr, 1.0f, 1.0f, false, false});
  EXPECT_EQ(AudioMixer::voiceCount(), 3);
  EXPECT_NEAR(MixFrames(1)[0], 0.3f, 1e-6);
  EXPECT_EQ(AudioMixer::Play({nullptr, nullptr, 1, 1, false, false}), 0);
}

TEST_F(AudioMixerTest, SourcePlaysStopsAndItsOneShotsEndOnTheFrameClock) {
  auto* obj = SceneObject::Create("Sound");
  auto* src = obj->AddComponent<AudioSource>();
  src->clip = Constant(0.5f, AudioClip::kSampleRate);  // one second
  src->SetLoop(true);
  src->SetVolume(0.5f);
  src->Play();
  src->PlayOneShot(Constant(0.2f, AudioClip::kSampleRate / 10));  // a tenth of a second
  EXPECT_NEAR(MixFrames(1)[0], 0.25f + 0.1f, 1e-6);
  src->SetMute(true);
  EXPECT_EQ(MixFrames(1)[0], 0.0f);
  src->SetMute(false);

  // With no sound card, the engine moves voices on with the frames: the
  // one-shot ends after a tenth of a second, the loop plays on.
  Step(12, 1.0f / 60.0f);
  EXPECT_EQ(AudioMixer::voiceCount(), 1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_GT(src->time(), 0.15f);

  obj->SetActive(false);  // disabling a source silences it
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(AudioMixer::voiceCount(), 0);
}

// A minimal 16-bit mono WAV at 24 kHz: the loader converts it to stereo at the mixer rate.
std::string MonoWav(const std::vector<int16_t>& samples, int rate) {
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  std::string w = "RIFF";
  u32(w, 36 + static_cast<uint32_t>(samples.size() * 2));
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);
  u16(w, 1);
  u32(w, static_cast<uint32_t>(rate));
  u32(w, static_cast<uint32_t>(rate * 2));
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, static_cast<uint32_t>(samples.size() * 2));
  w.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
  return w;
}

TEST_F(AudioMixerTest, WavClipsConvertToTheMixerFormatAndBadBytesAreRefused) {
  auto clip = AudioClip::FromWav(MonoWav(std::vector<int16_t>(2400, 16384), 24000), "tone");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.1f, 0.005f);
  EXPECT_NEAR(clip->samples()[clip->samples().size() / 2], 0.5f, 0.01f);
  testing_support::LogCapture log;
  EXPECT_EQ(AudioClip::FromWav("not a wav file", "junk"), nullptr);
  EXPECT_TRUE(log.Contains("Sound \"junk\" is not a readable WAV file", LogLevel::Warning));
}

// A clip loaded for a run nobody hears keeps only its file and length; it is
// the same clip as one decoded at once when its samples are read, whether the
// mixer asks first (a recording started later) or a caller does.
TEST_F(AudioMixerTest, AClipDecodedWhenAskedIsTheClipDecodedNow) {
  std::vector<int16_t> ramp(4800);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 6);
  testing_support::TempDir dir;
  struct Case {
    int rate;
    bool fromFile;  // keeps the file's name instead of the bytes
    bool held;      // the samples wait for the first read
  };
  for (const Case c : {Case{48000, false, true}, Case{48000, true, true}, Case{24000, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.rate << (c.fromFile ? " from a file" : ""));
    const std::string wav = MonoWav(ramp, c.rate);
    const std::string file = dir.path() + "/ramp.wav";
    std::ofstream(file, std::ios::binary) << wav;
    auto now = AudioClip::FromWav(wav, "now");
    auto later = AudioClip::FromWav(wav, "later", AudioClip::Decode::WhenAsked, c.fromFile ? file : "");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->decoded(), !c.held);
    EXPECT_EQ(later->frames(), now->frames());
    // Mixed, it sounds as the clip decoded now does.
    AudioMixer::StopAll();
    AudioMixer::Play({later, nullptr, 1, 1, false, false});
    const auto heard = RenderMix(1000);
    AudioMixer::StopAll();
    AudioMixer::Play({now, nullptr, 1, 1, false, false});
    EXPECT_EQ(heard, RenderMix(1000));
    EXPECT_TRUE(later->decoded());
    EXPECT_EQ(later->samples(), now->samples());
    // A recording that starts while such a clip plays decodes it at once, on
    // this thread, not on the one that renders.
    auto playing = AudioClip::FromWav(wav, "playing", AudioClip::Decode::WhenAsked, c.fromFile ? file : "");
    AudioMixer::Play({playing, nullptr, 1, 1, false, false});
    AudioMixer::SetTap([](const float*, int) {});
    EXPECT_TRUE(playing->decoded());
    AudioMixer::SetTap(nullptr);
    // And one played while someone listens decodes as it starts.
    auto heard2 = AudioClip::FromWav(wav, "heard", AudioClip::Decode::WhenAsked, c.fromFile ? file : "");
    AudioMixer::SetTap([](const float*, int) {});
    AudioMixer::Play({heard2, nullptr, 1, 1, false, false});
    EXPECT_TRUE(heard2->decoded());
    AudioMixer::SetTap(nullptr);
    AudioMixer::StopAll();
  }
  testing_support::LogCapture log;
  EXPECT_EQ(AudioClip::FromWav("not a wav file", "junk", AudioClip::Decode::WhenAsked), nullptr);
  EXPECT_TRUE(log.Contains("Sound \"junk\" is not a readable WAV file", LogLevel::Warning));
}

}  // namespace

namespace {

// SDL's silent "dummy" output pulls the mix on its own thread, as a sound card would.
TEST_F(AudioMixerTest, OutputDevicePullsTheMixOnItsThread) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  std::string why;
  if (!AudioDevice::Open(&why)) GTEST_SKIP() << "No SDL audio output here (" << why << ")";
  EXPECT_TRUE(AudioMixer::deviceOpen());
  const int v = AudioMixer::Play({Constant(0.1f, AudioClip::kSampleRate * 10), nullptr, 1, 1, false, false});
  float t = 0;
  for (int i = 0; i < 200 && t == 0; ++i) {
    SDL_Delay(10);
    t = AudioMixer::Time(v);
  }
  EXPECT_GT(t, 0.0f);
  // With the device open, the frame clock leaves the voices to it.
  AudioDevice::SetPaused(true);
  const float held = AudioMixer::Time(v);
  SDL_Delay(50);
  Step(10);
  EXPECT_FLOAT_EQ(AudioMixer::Time(v), held);
  AudioDevice::Close();
  EXPECT_FALSE(AudioMixer::deviceOpen());
  SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
}

TEST_F(AudioMixerTest, TheLimiterKeepsABurstUnderFullScaleAndLeavesQuietSoundAlone) {
  // Quiet sound passes untouched.
  const int quiet = AudioMixer::Play({Constant(0.3f, 4800), nullptr, 1, 1, false, false});
  for (float v : RenderMix(480)) EXPECT_FLOAT_EQ(v, 0.3f);
  AudioMixer::Stop(quiet);
  // 32 different loud effects at once, with a full-scale square wave among them.
  std::vector<float> square(4800 * 2);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 100) % 2 ? 1.0f : -1.0f;
  AudioMixer::Play({AudioClip::FromSamples(square, "square"), nullptr, 1, 1, false, false});
  for (int i = 0; i < 31; ++i) AudioMixer::Play({Constant(0.9f, 4800), nullptr, 1, 1, false, false});
  const auto burst = RenderMix(4800);
  EXPECT_LE(Peak(burst), AudioMixer::kCeiling + 1e-6f);
  EXPECT_GT(Peak(burst), 0.8f);  // turned down, not silenced
  // After the burst the gain recovers.
  AudioMixer::Play({Constant(0.3f, 48000), nullptr, 1, 1, false, false});
  RenderMix(24000);
  EXPECT_NEAR(RenderMix(1)[0], 0.3f, 0.01f);
}

TEST_F(AudioMixerTest, OneClipSoundsOnAFewVoicesAtMostAndTheOldestGivesWay) {
  auto a = Constant(0.05f, 48000), b = Constant(0.05f, 48000);
  int first = AudioMixer::Play({a, nullptr, 1, 1, false, false});
  for (int i = 0; i < 9; ++i) AudioMixer::Play({a, nullptr, 1, 1, false, false});
  AudioMixer::Play({b, nullptr, 1, 1, false, false});
  EXPECT_EQ(AudioMixer::voiceCount(), AudioMixer::kDefaultVoicesPerClip + 1);
  EXPECT_FALSE(AudioMixer::IsPlaying(first));
  RenderMix(AudioClip::kSampleRate / 50);  // the stolen voices' fades are over
  EXPECT_NEAR(RenderMix(1)[0], 0.05f * (AudioMixer::kDefaultVoicesPerClip + 1), 1e-5);
  AudioMixer::SetVoicesPerClip(1);
  AudioMixer::Play({a, nullptr, 1, 1, false, false});
  EXPECT_EQ(AudioMixer::voiceCount(), 2);
}

TEST_F(AudioMixerTest, StopsAndPausesFadeInsteadOfCutting) {
  const int fade = static_cast<int>(AudioMixer::kClickFade * AudioClip::kSampleRate);
  const int loop = AudioMixer::Play({Constant(0.5f, 1000), nullptr, 1, 1, true, false});
  RenderMix(100);
  AudioMixer::SetPaused(loop, true);
  EXPECT_TRUE(AudioMixer::IsPaused(loop));
  auto out = RenderMix(fade + 10);
  // A ramp down: no step between neighbours larger than the fade's own.
  for (int i = 1; i < fade + 10; ++i) EXPECT_LE(std::abs(out[i * 2] - out[i * 2 - 2]), 0.5f / fade * 1.01f);
  EXPECT_EQ(out[(fade + 5) * 2], 0.0f);
  const float held = AudioMixer::Time(loop);
  RenderMix(500);
  EXPECT_FLOAT_EQ(AudioMixer::Time(loop), held);  // paused in place
  EXPECT_TRUE(AudioMixer::SoundingClips().empty());
  AudioMixer::SetPaused(loop, false);
  out = RenderMix(fade + 10);
  EXPECT_LT(out[0], 0.01f);
  EXPECT_FLOAT_EQ(out[(fade + 5) * 2], 0.5f);
  // A stop with a fade: counted as stopped at once, heard fading, then gone.
  AudioMixer::Stop(loop, 0.01f);
  EXPECT_FALSE(AudioMixer::IsPlaying(loop));
  EXPECT_EQ(AudioMixer::voiceCount(), 0);
  out = RenderMix(480);
  EXPECT_GT(out[2], 0.4f);
  EXPECT_EQ(out[479 * 2], 0.0f);
  // A voice that fades in starts from silence.
  AudioMixer::Play({Constant(0.5f, 4800), nullptr, 1, 1, false, false, 0.01f});
  out = RenderMix(480);
  EXPECT_LT(out[0], 0.01f);
  EXPECT_NEAR(out[479 * 2], 0.5f, 0.01f);
}

TEST_F(AudioMixerTest, TheRecorderWritesTheRenderedMixAsWav) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/mix.wav";
  std::string why;
  ASSERT_TRUE(AudioRecorder::Start(path, &why)) << why;
  EXPECT_FALSE(AudioRecorder::Start(path, &why));  // one at a time
  AudioMixer::Play({Constant(0.25f, 2400), nullptr, 1, 1, false, false});
  // Without a device the frame clock renders while a recording runs.
  Step(6, 1.0f / 60.0f);
  EXPECT_EQ(AudioRecorder::framesWritten(), 6 * 800);
  ASSERT_TRUE(AudioRecorder::Stop());
  std::ifstream f(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(f), {}};
  auto clip = AudioClip::FromWav(bytes, "mix");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frames(), 6 * 800);
  EXPECT_NEAR(clip->samples()[100], 0.25f, 1e-3);
  EXPECT_NEAR(clip->samples()[2600 * 2], 0.0f, 1e-4);
  EXPECT_FALSE(AudioRecorder::Start(dir.path() + "/no/such/folder/mix.wav", &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
