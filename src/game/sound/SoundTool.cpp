#include "game/sound/SoundTool.h"

#include <algorithm>
#include <functional>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerGroup.h"
#include "game/app/AssetManager.h"
#include "game/sound/SoundDirector.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIWidgets.h"

namespace sound {

namespace {
// Switches are stored as 1 (on) or 0 (off); anything but 1 reads as off.
bool ReadSwitch(const std::string& key) { return engine::Prefs::GetInt(key, 0) == 1; }
}  // namespace

bool SoundTool::Exists() {
  return engine::Context::Exists() && engine::Context::Current().Find<SoundTool>() != nullptr;
}

SoundTool& SoundTool::inst() { return engine::Context::Current().Get<SoundTool>(); }

SoundTool::SoundTool() {
  if (engine::Engine::Exists()) {
    engine::SceneObject* go = engine::SceneObject::Create("Sound");
    _asMusic.Reset(go->AddComponent<engine::AudioSource>());
    _asSfx.Reset(go->AddComponent<engine::AudioSource>());
    go->AddComponent<SoundDirector>();
    engine::Scenes::KeepAlive(*go);
    _soundGo.Reset(go);
  }
  // The UI's own sounds (button clicks) go out on the effect channel.
  if (engine::Engine::Exists())
    toolkit::UIRoot::inst().soundPlayer = [](const toolkit::UIAudioClip& clip, float volume) {
      auto audio = std::dynamic_pointer_cast<engine::AudioClip>(clip.clip());
      if (audio && Exists())
        if (engine::AudioSource* s = inst().sfxSource()) s->PlayOneShot(audio, volume);
    };
  SetSfxMute(ReadSwitch(PREFS_KEY_SFX_MUTE));
  SetMusicMute(ReadSwitch(PREFS_KEY_MUSIC_MUTE));
  vibrateMute = ReadSwitch(PREFS_KEY_VIBRATE_MUTE);
}

SoundTool::~SoundTool() = default;

std::shared_ptr<engine::MixerGroup> SoundTool::musicMixer() const { return _musicMixer; }
std::shared_ptr<engine::MixerGroup> SoundTool::sfxMixer() const { return _sfxMixer; }
void SoundTool::SetMusicMixer(std::shared_ptr<engine::MixerGroup> g) {
  _musicMixer = std::move(g);
  // The group is kept even when there is no source to give it to.
  if (_asMusic) _asMusic->SetOutputGroup(_musicMixer);
}
void SoundTool::SetSfxMixer(std::shared_ptr<engine::MixerGroup> g) {
  _sfxMixer = std::move(g);
  if (_asSfx) _asSfx->SetOutputGroup(_sfxMixer);
}
engine::AudioSource* SoundTool::musicSource() const { return _asMusic.Get(); }
engine::AudioSource* SoundTool::sfxSource() const { return _asSfx.Get(); }

void SoundTool::PlaySoundEffect(const std::shared_ptr<engine::AudioClip>& audioClip, bool loop) {
  if (sfxMute || !audioClip || !_asSfx) return;
  if (loop) {
    // A loop takes over the source's own clip, replacing the one before it, while one-shots sound
    // over whatever plays. The loop flag stays set until CloseSound() clears it.
    _asSfx->clip = audioClip;
    _asSfx->SetLoop(true);
    _asSfx->Play();
  } else {
    _asSfx->PlayOneShot(audioClip);
  }
}

void SoundTool::PlaySoundEffect(const std::string& path, bool loop) {
  if (sfxMute) return;
  app::AssetManager::LoadResource<engine::AudioClip>(path,
                                                     std::function<void(std::shared_ptr<engine::AudioClip>)>(
                                                         [this, loop](const std::shared_ptr<engine::AudioClip>& c) {
                                                           // The clip overload tests the mute and the source
                                                           // again.
                                                           if (c) PlaySoundEffect(c, loop);
                                                         }),
                                                     false);
}

int SoundTool::PlayEffect(const std::shared_ptr<engine::AudioClip>& audioClip, float volumeScale) {
  if (sfxMute || !audioClip || !_asSfx) return 0;
  return _asSfx->PlayOneShot(audioClip, volumeScale);
}

void SoundTool::StopEffect(int voice, float fadeOut) {
  if (_asSfx) _asSfx->StopOneShot(voice, fadeOut);
}

void SoundTool::StopSoundEffect() {
  if (_asSfx) _asSfx->Stop();
}

bool SoundTool::SoundPlaying() const { return _asSfx && _asSfx->isPlaying(); }

engine::AudioSource* SoundTool::LoopSound(const std::string& path) {
  // The load may end in a later frame, so the callback holds this checked reference and not the
  // tool. The source is returned at once, possibly before its clip has started.
  engine::Ref<engine::AudioSource> src = _asSfx;
  app::AssetManager::LoadResource<engine::AudioClip>(
      path, std::function<void(std::shared_ptr<engine::AudioClip>)>([src](const std::shared_ptr<engine::AudioClip>& c) {
        // The loop starts whatever the effect mute says; a muted channel plays it silently.
        if (!c || !src) return;
        src->clip = c;
        src->SetLoop(true);
        src->Play();
      }),
      true);
  return _asSfx.Get();
}

void SoundTool::CloseSound() {
  if (!_asSfx) return;
  _asSfx->SetLoop(false);
  _asSfx->Stop();
}

// Music mute is not tested: a muted channel still runs the track, so unmuting brings it in at its
// current place.
void SoundTool::PlayBGM(const std::shared_ptr<engine::AudioClip>& audioClip, float volume) {
  if (!_asMusic || !audioClip) return;
  _asMusic->Stop();
  _asMusic->clip = audioClip;
  _asMusic->SetLoop(true);
  _asMusic->SetVolume(volume);
  _asMusic->Play();
  // A new track cancels an earlier PauseBGM(), so a late UnPauseBGM() leaves it alone.
  _musicPaused = false;
}

void SoundTool::PlayBGM(const std::string& path, float volume, bool isAysnc) {
  app::AssetManager::LoadResource<engine::AudioClip>(
      path,
      std::function<void(std::shared_ptr<engine::AudioClip>)>([volume](const std::shared_ptr<engine::AudioClip>& c) {
        // The tool is looked up afresh when the clip arrives; if none exists by then, the request
        // is dropped.
        if (c && Exists()) inst().PlayBGM(c, volume);
      }),
      isAysnc);
}

void SoundTool::StopBGM() {
  if (_asMusic) _asMusic->Stop();
  // Without this, UnPauseBGM() would start the stopped music again.
  _musicPaused = false;
}

void SoundTool::PauseBGM() {
  if (!_asMusic || !_asMusic->isPlaying() || _musicPaused) return;
  _asMusic->Pause();
  _musicPaused = true;
}

void SoundTool::UnPauseBGM() {
  if (!_asMusic || !_musicPaused) return;
  _musicPaused = false;
  if (!paused()) _asMusic->UnPause();
}

void SoundTool::CrossfadeBGM(const std::shared_ptr<engine::AudioClip>& audioClip, float volume, float seconds) {
  if (!_asMusic || !audioClip) return;
  if (_asMusic->clip == audioClip && _asMusic->isPlaying()) return;
  // From silence the music comes in quickly; only a change of track takes its time.
  const float fadeIn = _asMusic->isPlaying() ? seconds : std::min(seconds, kMusicStartFade);
  _asMusic->Stop(seconds);
  _asMusic->clip = audioClip;
  _asMusic->SetLoop(true);
  _asMusic->SetVolume(volume);
  _asMusic->Play(fadeIn);
  _musicPaused = false;
}

void SoundTool::PauseAll() {
  const bool was = paused();
  _gamePaused = true;
  ApplyPause(was);
}

void SoundTool::ResumeAll() {
  const bool was = paused();
  _gamePaused = false;
  ApplyPause(was);
}

void SoundTool::SetAppPaused(bool isPaused) {
  const bool was = paused();
  _appPaused = isPaused;
  ApplyPause(was);
}

void SoundTool::ApplyPause(bool wasPaused) {
  if (wasPaused == paused()) return;
  if (paused()) {
    if (_asMusic) _asMusic->Pause();
    if (_asSfx) _asSfx->Pause();
  } else {
    // Music paused on its own (PauseBGM) stays paused.
    if (_asMusic && !_musicPaused) _asMusic->UnPause();
    if (_asSfx) _asSfx->UnPause();
  }
}

void SoundTool::SetSfxMute(bool mute) {
  sfxMute = mute;
  if (_asSfx) _asSfx->SetMute(mute);
  // The toolkit has its own switch for widget sounds, which must follow the effect mute.
  if (engine::Engine::Exists()) toolkit::UIRoot::inst().soundEnabled = !mute;
  engine::Prefs::SetInt(PREFS_KEY_SFX_MUTE, mute ? 1 : 0);
  // Sent last, when the flag, the channel and the stored value already agree.
  SendEvent(app::SoundEvent::MUTE_UPDATE);
}

void SoundTool::SetMusicMute(bool mute) {
  musicMute = mute;
  if (_asMusic) _asMusic->SetMute(mute);
  engine::Prefs::SetInt(PREFS_KEY_MUSIC_MUTE, mute ? 1 : 0);
  SendEvent(app::SoundEvent::MUTE_UPDATE);
}

void SoundTool::SetVibrateMute(bool mute) {
  vibrateMute = mute;
  engine::Prefs::SetInt(PREFS_KEY_VIBRATE_MUTE, mute ? 1 : 0);
}

int SoundTool::LoadSound(const std::string& soundName, int) {
  // The mask keeps the id non-negative. A name gives the same id throughout a run, so loading it
  // again replaces its entry; std::hash promises no equal values between runs, so ids must not be
  // saved.
  int key = static_cast<int>(std::hash<std::string>{}(soundName)&0x7fffffff);
  // Through the asset loader, so that a missing clip is reported like every other load.
  std::shared_ptr<engine::AudioClip> clip;
  // The load must stay synchronous (the final false): the callback writes to a local variable that
  // is read right after the call.
  app::AssetManager::LoadResource<engine::AudioClip>(
      soundName, std::function<void(std::shared_ptr<engine::AudioClip>)>([&clip](std::shared_ptr<engine::AudioClip> c) {
        clip = std::move(c);
      }),
      false);
  audioDic[key] = std::move(clip);
  return key;
}

void SoundTool::UnloadSound(int soundId) { audioDic.erase(soundId); }

void SoundTool::PlaySound(int soundId) { PlaySound(soundId, 1.0f); }

void SoundTool::PlaySound(int soundId, float volume) {
  auto it = audioDic.find(soundId);
  // A clip that failed to load stays in the map as null, so both an unknown id and an empty entry
  // end here in silence.
  if (it == audioDic.end() || !it->second || !_asSfx) return;
  _asSfx->PlayOneShot(it->second, volume);
}

void SoundTool::PlaySound(int soundId, float leftVolume, float rightVolume, int, int, float) {
  // The channel takes one volume, so the sides are averaged: 1.0 and 0.5 give 0.75.
  PlaySound(soundId, (leftVolume + rightVolume) * 0.5f);
}

void SoundTool::SetTimeScale(float scale) {
  if (_asMusic) _asMusic->SetPitch(scale);
  if (_asSfx) _asSfx->SetPitch(scale);
}

}  // namespace sound
