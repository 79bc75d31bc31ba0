#pragma once
// Sound data for the mixer: a clip holds its samples decoded once, as
// interleaved stereo floats at the mixer's rate, so mixing never converts.
// Clips load as resources under "Sound/" from WAV files.

#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  // Interleaved stereo samples at kSampleRate.
  static std::shared_ptr<AudioClip> FromSamples(std::vector<float> stereo, std::string clipName);
  // Decodes WAV bytes in any format SDL reads (PCM 8/16/32, float, IMA ADPCM),
  // converting them to the mixer's format; null with a Warning when unreadable.
  static std::shared_ptr<AudioClip> FromWav(const std::string& bytes, const std::string& clipName);

  int frames() const { return static_cast<int>(_samples.size() / kChannels); }
  float length() const { return static_cast<float>(frames()) / kSampleRate; }
  const std::vector<float>& samples() const { return _samples; }

 private:
  std::vector<float> _samples;
};

// Registers the audio types and the clip loader, and hooks the mixer into the
// engine's frame (called by RegisterEngineTypes).
void RegisterAudioTypes();

}  // namespace engine
