#pragma once
// The engine's mixer: voices (a clip with volume, pitch, loop and mute, routed
// through an optional mixer group) summed into the output buffer. The output
// device's thread calls Render; everything else is called from the main thread.
// With no device open (headless runs, tests) the engine advances the voices on
// the frame clock, so one-shots still end on time.
//
// Render puts a peak limiter on the sum, so any number of overlapping voices
// stays below full scale. Voices can start and stop with short fades (a cut
// in the middle of a waveform is heard as a click), pause in place, and one
// clip sounds on at most voicesPerClip voices at a time (the oldest gives way).

#include <functional>
#include <memory>
#include <vector>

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
  float fadeIn = 0.0f;  // seconds from silence to full volume
};

class AudioMixer {
 public:
  // A fade short enough to pass unnoticed, long enough not to click.
  static constexpr float kClickFade = 0.008f;
  // The limiter's ceiling: -1 dBFS.
  static constexpr float kCeiling = 0.891f;
  static constexpr int kDefaultVoicesPerClip = 4;

  // --- voices (main thread) ---
  // Starts a voice and returns its handle (0 when there is no clip).
  static int Play(const VoiceSettings& settings);
  static void Stop(int voice);
  // Fades the voice out over `seconds`, then ends it. It counts as stopped at once.
  static void Stop(int voice, float seconds);
  // Holds the voice in place (after a fade of `seconds`) or lets it go on (fading in).
  static void SetPaused(int voice, bool paused, float seconds = kClickFade);
  static bool IsPaused(int voice);
  static bool IsPlaying(int voice);
  // Replaces a playing voice's volume, pitch, loop and mute (its clip stays).
  static void Update(int voice, const VoiceSettings& settings);
  // Seconds into the clip.
  static float Time(int voice);
  static void SetTime(int voice, float seconds);
  // Voices still playing (or paused); fading-out stops are not counted.
  static int voiceCount();
  // The most voices one clip sounds on; a further start fades out its oldest.
  static int voicesPerClip();
  static void SetVoicesPerClip(int count);
  static void StopAll();
  // The clips sounding now (not paused, not fading to their end).
  static std::vector<std::shared_ptr<AudioClip>> SoundingClips();
  static float masterVolume();
  static void SetMasterVolume(float volume);

  // --- output ---
  // Adds `frames` frames of interleaved stereo into `out` (which the caller cleared).
  static void Mix(float* out, int frames);
  // The device's buffer: clears `out`, mixes, limits and hands the result to the tap.
  static void Render(float* out, int frames);
  // Receives every rendered buffer, on the thread that renders (the recorder).
  using Tap = std::function<void(const float* out, int frames)>;
  static void SetTap(Tap tap);
  static bool hasTap();
  // Moves the voices on without producing sound (the null device).
  static void Advance(int frames);
  // Whether a real output device consumes the mix (set by the audio device).
  static bool deviceOpen();
  static void SetDeviceOpen(bool open);
};

}  // namespace engine
