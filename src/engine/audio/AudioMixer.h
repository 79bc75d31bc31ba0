#pragma once
// The engine's mixer: voices (a clip with volume, pitch, loop and mute, routed
// through an optional mixer group) summed into the output buffer. The output
// device's thread calls Mix; everything else is called from the main thread.
// With no device open (headless runs, tests) the engine advances the voices on
// the frame clock, so one-shots still end on time.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerGroup.h"

namespace engine {

struct VoiceSettings {
  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<MixerGroup> group;
  float volume = 1.0f;
  float pitch = 1.0f;  // playback speed; clamped to [0.01, 8]
  bool loop = false;
  bool mute = false;
};

class AudioMixer {
 public:
  // --- voices (main thread) ---
  // Starts a voice and returns its handle (0 when there is no clip).
  static int Play(const VoiceSettings& settings);
  static void Stop(int voice);
  static bool IsPlaying(int voice);
  // Replaces a playing voice's volume, pitch, loop and mute (its clip stays).
  static void Update(int voice, const VoiceSettings& settings);
  // Seconds into the clip.
  static float Time(int voice);
  static void SetTime(int voice, float seconds);
  static int voiceCount();
  static void StopAll();
  static float masterVolume();
  static void SetMasterVolume(float volume);

  // --- output ---
  // Adds `frames` frames of interleaved stereo into `out` (which the caller cleared).
  static void Mix(float* out, int frames);
  // Moves the voices on without producing sound (the null device).
  static void Advance(int frames);
  // Whether a real output device consumes the mix (set by the audio device).
  static bool deviceOpen();
  static void SetDeviceOpen(bool open);
  static void Reset();
};

}  // namespace engine
