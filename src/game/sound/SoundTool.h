#pragma once
// The game's two audio channels (music and sound effects) and the three
// player switches (effects muted, music muted, vibration off), kept in the
// preference store. Switch changes are announced with SoundEvent::MUTE_UPDATE.

#include <map>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "game/app/ModelBase.h"
#include "game/app/SoundEvent.h"

namespace engine {
class AudioClip;
class AudioSource;
class MixerGroup;
class SceneObject;
}  // namespace engine

namespace sound {

class SoundTool final : public app::ModelBase {
 public:
  static inline const std::string PREFS_KEY_SFX_MUTE{"sfx_mute"};
  static inline const std::string PREFS_KEY_MUSIC_MUTE{"music_mute"};
  static inline const std::string PREFS_KEY_VIBRATE_MUTE{"vibrate"};

  // The session's sound switches and channels, kept in the engine's context
  // and made on first use (a new engine makes a new one).
  static SoundTool& inst();
  // Whether this engine's has been made.
  static bool Exists();

  SoundTool();
  ~SoundTool() override;

  // --- channels ---
  std::shared_ptr<engine::MixerGroup> musicMixer() const;
  void SetMusicMixer(std::shared_ptr<engine::MixerGroup> group);
  std::shared_ptr<engine::MixerGroup> sfxMixer() const;
  void SetSfxMixer(std::shared_ptr<engine::MixerGroup> group);
  engine::AudioSource* musicSource() const;
  engine::AudioSource* sfxSource() const;

  // --- effects ---
  void PlaySoundEffect(const std::shared_ptr<engine::AudioClip>& audioClip, bool loop);
  void PlaySoundEffect(const std::string& path, bool loop);
  void StopSoundEffect();
  bool SoundPlaying() const;
  // One effect over the others at volume × volumeScale, with its voice handle
  // (0 when muted or without a clip), so a long one can be ended early.
  int PlayEffect(const std::shared_ptr<engine::AudioClip>& audioClip, float volumeScale = 1.0f);
  void StopEffect(int voice, float fadeOut);
  engine::AudioSource* LoopSound(const std::string& path);
  void CloseSound();

  // --- music ---
  void PlayBGM(const std::shared_ptr<engine::AudioClip>& audioClip, float volume);
  void PlayBGM(const std::string& path, float volume, bool isAysnc);
  void StopBGM();
  void PauseBGM();
  void UnPauseBGM();
  // Changes the music without a cut: the playing track fades out over `seconds`
  // while `audioClip` fades in. Nothing happens when that clip plays already.
  void CrossfadeBGM(const std::shared_ptr<engine::AudioClip>& audioClip, float volume, float seconds);
  static inline const float kMusicStartFade = 0.15f;

  // --- pause ---
  // Holds the music and every sounding effect in place, and lets them go on.
  // Effects started while paused (a button click on a pause screen) are heard.
  // The game's pause and the application's (minimised, in the background) are
  // separate: sound resumes when neither holds it.
  void PauseAll();
  void ResumeAll();
  bool paused() const { return _gamePaused || _appPaused; }
  void SetAppPaused(bool paused);

  // --- switches ---
  bool musicMute = false;
  bool sfxMute = false;
  bool vibrateMute = false;
  void SetSfxMute(bool mute);
  void SetMusicMute(bool mute);
  void SetVibrateMute(bool mute);
  void SwitchSfxMute() { SetSfxMute(!sfxMute); }
  void SwitchMusicMute() { SetMusicMute(!musicMute); }
  void SwitchVibrateMute() { SetVibrateMute(!vibrateMute); }
  void SwitchMute() {
    SwitchSfxMute();
    SwitchMusicMute();
  }
  bool IsMute() const { return musicMute && sfxMute; }

  // --- preloaded sounds by id ---
  int LoadSound(const std::string& soundName, int audioFormat = 0);
  void UnloadSound(int soundId);
  void PlaySound(int soundId);
  void PlaySound(int soundId, float volume);
  void PlaySound(int soundId, float leftVolume, float rightVolume, int priority, int loop, float rate);
  std::map<int, std::shared_ptr<engine::AudioClip>> audioDic;

  // The pause panel's switch: PauseAll or ResumeAll.
  void SetPaused(bool isPaused) { isPaused ? PauseAll() : ResumeAll(); }

  // Both channels' pitch.
  void SetTimeScale(float scale);

 private:
  engine::Ref<engine::SceneObject> _soundGo;
  engine::Ref<engine::AudioSource> _asMusic;
  engine::Ref<engine::AudioSource> _asSfx;
  std::shared_ptr<engine::MixerGroup> _musicMixer, _sfxMixer;
  bool _musicPaused = false;
  bool _gamePaused = false;
  bool _appPaused = false;
  void ApplyPause(bool wasPaused);
};

}  // namespace sound
