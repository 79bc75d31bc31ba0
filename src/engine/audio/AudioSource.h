#pragma once
// A component that plays clips: one main clip (Play/Stop, optionally looping)
// and any number of overlapping one-shots. Changes to volume, pitch, loop and
// mute reach its voices at once. Settings: "clip" (resource path), "output"
// (mixer group resource path), "volume", "pitch", "loop", "mute", "playOnAwake".

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"  // VoiceSettings
#include "engine/audio/MixerGroup.h"

namespace engine {

class AudioSource final : public Behaviour {
 public:
  AudioSource();

  // --- playing ---
  // Starts the main clip from its beginning (a sounding one fades out first).
  void Play(float fadeIn = 0.0f);
  // Ends the main clip and every one-shot after a fade of `fadeOut` seconds.
  void Stop(float fadeOut = AudioMixer::kClickFade);
  // Holds the main clip and the one-shots in place, and lets them go on.
  void Pause();
  void UnPause();
  bool isPaused() const { return _paused; }
  // Plays `clip` once over whatever plays already, at volume × volumeScale;
  // the voice's handle (0 when nothing started) lets the caller end it early.
  int PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void StopOneShot(int voice, float fadeOut = AudioMixer::kClickFade);
  // The main clip or any one-shot is still sounding.
  bool isPlaying() const;
  // Seconds into the main clip.
  float time() const;
  void SetTime(float seconds);

  // --- settings ---
  std::shared_ptr<AudioClip> clip;
  const std::shared_ptr<MixerGroup>& outputGroup() const { return _group; }
  void SetOutputGroup(std::shared_ptr<MixerGroup> group);
  float volume() const { return _volume; }
  void SetVolume(float v);
  float pitch() const { return _pitch; }
  void SetPitch(float p);
  bool loop() const { return _loop; }
  void SetLoop(bool l);
  bool mute() const { return _mute; }
  void SetMute(bool m);
  bool playOnAwake = false;

  void ReadSettings(Settings& settings) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  VoiceSettings MainVoice() const;
  void Refresh();

  std::shared_ptr<MixerGroup> _group;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _mute = false;
  int _voice = 0;
  bool _paused = false;
  struct OneShot {
    int voice;
    float volumeScale;
  };
  mutable std::vector<OneShot> _oneShots;
};

}  // namespace engine
