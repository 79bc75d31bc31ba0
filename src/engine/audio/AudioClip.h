#pragma once
// Sound data for the mixer: a clip holds its samples decoded once, as
// interleaved stereo floats at the mixer's rate, so mixing never converts.
// Clips load as resources under "Sound/" from WAV files; while nothing hears
// the mix (no sound card, no recording), a clip keeps its file and length
// only and decodes the first time its samples are asked for.

#include <atomic>
#include <memory>
#include <mutex>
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
  // WhenAsked checks the file and works out its length now but decodes it
  // only when the samples are first read, where no rate conversion is needed
  // to know the length (otherwise it decodes now as well).
  // Such a clip keeps a copy of the bytes, or, given the file they were read
  // from, reads that file again when it decodes.
  enum class Decode { Now, WhenAsked };
  static std::shared_ptr<AudioClip> FromWav(const std::string& bytes, const std::string& clipName,
                                            Decode decode = Decode::Now, const std::string& sourceFile = {});

  int frames() const { return _frames; }
  float length() const { return static_cast<float>(frames()) / kSampleRate; }
  // frames() * kChannels samples. A clip loaded to decode when asked decodes
  // here, once, on whichever thread asks first.
  const std::vector<float>& samples() const {
    if (_pending.load(std::memory_order_acquire)) DecodeDeferred();
    return _samples;
  }
  // Whether the samples are in memory (for tests and memory reports).
  bool decoded() const { return !_pending.load(std::memory_order_acquire); }

 private:
  void DecodeDeferred() const;

  mutable std::vector<float> _samples;
  int _frames = 0;
  // The bytes (or the file to read them from) of a clip not decoded yet,
  // emptied once it is. Only the first read of the samples writes them and
  // _samples, under _decodeOnce; _pending turns false after that, so a reader
  // that sees it false sees the samples.
  mutable std::string _wav;
  mutable std::string _wavFile;
  mutable std::once_flag _decodeOnce;
  mutable std::atomic<bool> _pending{false};
};

// Registers the audio types and the clip loader, and hooks the mixer into the
// engine's frame (called by RegisterEngineTypes).
void RegisterAudioTypes();

}  // namespace engine
