#pragma once
// Records the mix to a WAV file (16-bit PCM, stereo, at the mixer's rate), so
// a run's sound can be listened to and measured on a machine without speakers.
// The recorder taps the mixer's output: with a sound card it hears what the
// card plays; without one, the engine renders the mix on the frame clock.

#include <cstdint>
#include <string>

namespace engine {

class AudioRecorder {
 public:
  // Opens `path` and starts recording; false with the reason in `why`.
  static bool Start(const std::string& path, std::string* why = nullptr);
  // Finishes the file (its header gets the final sizes); false when writing failed.
  static bool Stop();
  static bool recording();
  static int64_t framesWritten();
};

}  // namespace engine
