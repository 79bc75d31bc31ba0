#pragma once
// Reading back what the mixer plays, for tests that listen to it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace testing_support {

// The next `frames` stereo frames of the mix, as the sound card would take them.
inline std::vector<float> RenderMix(int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 1.0f);  // Render clears it
  engine::AudioMixer::Render(out.data(), frames);
  return out;
}

inline float Peak(const std::vector<float>& samples) {
  float p = 0;
  for (float v : samples) p = std::max(p, std::abs(v));
  return p;
}

inline bool Sounding(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return false;
  for (const auto& c : engine::AudioMixer::SoundingClips())
    if (c == clip) return true;
  return false;
}

inline bool AnySounding(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
  return std::any_of(clips.begin(), clips.end(), [](const auto& c) { return Sounding(c); });
}

}  // namespace testing_support
