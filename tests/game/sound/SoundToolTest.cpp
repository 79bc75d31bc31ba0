// The audio source header comes first: it must compile on its own.
#include "engine/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/sound/SoundCache.h"
#include "game/sound/SoundTool.h"
#include "support/UIFixture.h"
#include "toolkit/UIConfig.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIWidgets.h"

using namespace sound;
using testing_support::UIGameTest;

namespace {
// Samples are interleaved for two channels, hence the doubling. The default half second gives
// kSampleRate / 2 frames, which is kSampleRate floats, all at a constant 0.1.
std::shared_ptr<engine::AudioClip> Tone(const char* name, float seconds = 0.5f) {
  std::vector<float> s(static_cast<size_t>(engine::AudioClip::kSampleRate * seconds) * 2, 0.1f);
  return engine::AudioClip::FromSamples(std::move(s), name);
}
}  // namespace

TEST_F(UIGameTest, FreshSwitchesAreOffAndWrittenBack) {
  int updates = 0;
  SoundTool& t = SoundTool::inst();
  t.AddListener(app::SoundEvent::MUTE_UPDATE, app::EventListener([&](const std::any&) { ++updates; }));
  EXPECT_FALSE(t.sfxMute || t.musicMute || t.vibrateMute);
  // First use writes the two sound switches back as 0 but leaves the vibrate key absent until it
  // is set.
  EXPECT_TRUE(engine::Prefs::HasKey("sfx_mute"));
  EXPECT_EQ(engine::Prefs::GetInt("music_mute", -1), 0);
  EXPECT_FALSE(engine::Prefs::HasKey("vibrate"));
  t.SwitchMute();  // both flip, two announcements
  EXPECT_TRUE(t.sfxMute && t.musicMute && t.IsMute());
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(toolkit::UIRoot::inst().soundEnabled);  // the UI's clicks are muted too
  // The vibrate switch is stored but not announced as a mute update, so the count stays at 2.
  t.SetVibrateMute(true);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(engine::Prefs::GetInt("vibrate"), 1);
}

TEST_F(UIGameTest, StoredSwitchesAreReadAndOddValuesReadAsOff) {
  // The values are stored before the tool is first used here, because it reads its switches when
  // it comes up. Only 1 reads as on, so 7 counts as off.
  engine::Prefs::SetInt("sfx_mute", 1);
  engine::Prefs::SetInt("music_mute", 7);
  engine::Prefs::SetString("vibrate", "yes");  // the wrong kind reads as the default
  SoundTool& t = SoundTool::inst();
  EXPECT_TRUE(t.sfxMute);
  EXPECT_FALSE(t.musicMute);
  EXPECT_FALSE(t.vibrateMute);
  EXPECT_EQ(engine::Prefs::GetInt("music_mute"), 0);  // rewritten as 0
  // SwitchMute with effects muted and music on: effects on, music muted.
  t.SwitchMute();
  EXPECT_FALSE(t.sfxMute);
  EXPECT_TRUE(t.musicMute);
  // The switches survive a restart.
  Step();
  // The stored pair was 1 and 0 before the flip, so reading off and on afterwards shows that the
  // flipped values were saved. The tool is fetched anew instead of through t.
  RestartEngine();
  EXPECT_FALSE(SoundTool::inst().sfxMute);
  EXPECT_TRUE(SoundTool::inst().musicMute);
}

TEST_F(UIGameTest, EffectsOverlapLoopsReplaceAndMutedEffectsStaySilent) {
  SoundTool& t = SoundTool::inst();
  auto a = Tone("a"), b = Tone("b"), loop = Tone("loop");
  t.PlaySoundEffect(a, false);
  t.PlaySoundEffect(b, false);
  EXPECT_TRUE(t.SoundPlaying());
  // A looping effect takes over the source's own clip, which the checks below use to tell whether
  // a later request got through.
  t.PlaySoundEffect(loop, true);
  EXPECT_EQ(t.sfxSource()->clip, loop);
  EXPECT_TRUE(t.sfxSource()->loop());
  // Closing ends the looping but leaves the clip in place.
  t.CloseSound();
  EXPECT_FALSE(t.sfxSource()->loop());
  t.SetSfxMute(true);
  t.PlaySoundEffect(a, true);
  EXPECT_EQ(t.sfxSource()->clip, loop);    // unchanged while muted
  t.PlaySoundEffect("Sound/none", false);  // muted: not even loaded
  // A failed load would log this path as a warning, so its absence shows that no load was tried.
  EXPECT_FALSE(_log->Contains("Sound/none"));
  EXPECT_TRUE(t.sfxSource()->mute());
}

TEST_F(UIGameTest, ButtonClicksUseTheGlobalSoundUnlessMuted) {
  SoundTool& t = SoundTool::inst();
  auto clip = std::make_shared<toolkit::UIAudioClip>(Tone("click"));
  toolkit::UIConfig::SetButtonSound(clip);
  auto* btn = toolkit::New<toolkit::UIButton>();
  btn->ConstructFromResource();
  btn->SetSize(100, 100);
  toolkit::UIRoot::inst().AddChild(btn);
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Down, {50, 50});
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Up, {50, 50});
  ASSERT_EQ(toolkit::UIRoot::inst().playedSounds().size(), 1u);
  t.SetSfxMute(true);
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Down, {50, 50});
  toolkit::UIRoot::inst().ProcessPointer(toolkit::PointerPhase::Up, {50, 50});
  EXPECT_EQ(toolkit::UIRoot::inst().playedSounds().size(), 1u);
}

TEST_F(UIGameTest, CachesLoadOnceAndWrapMissingClips) {
  SoundCache::Init();
  SoundCache::Init();
  // A missing clip still yields a wrapper, holding null, and the second fetch returns the same
  // wrapper.
  auto w1 = UISoundCache::FetchSound("Sound/none");
  auto w2 = UISoundCache::FetchSound("Sound/none");
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(w1->clip(), nullptr);
  EXPECT_TRUE(_log->Contains("Failed to load resource   Sound/none", engine::LogLevel::Warning));
  // Clearing the log makes sure the next warning comes from LoadSound and not from the fetches
  // above.
  _log->Clear();
  int id = SoundTool::inst().LoadSound("Sound/none");
  EXPECT_TRUE(_log->Contains("Failed to load resource   Sound/none", engine::LogLevel::Warning));
  // The failed load still handed out an id with an entry, so playing it must cope with a null
  // clip.
  SoundTool::inst().PlaySound(id);  // stores none, plays nothing
  EXPECT_TRUE(SoundTool::inst().audioDic.count(id));
}
