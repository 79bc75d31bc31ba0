#pragma once
// An output group of the mixer (music, effects): a volume and a mute switch
// applied to every voice routed through it. Groups are data assets, so a scene
// names them by resource path ("Audio/Music", "Audio/Effects"). The audio
// thread reads the switches while the game changes them, hence the atomics.

#include <atomic>

#include "engine/Asset.h"

namespace engine {

class MixerGroup final : public Asset {
 public:
  float volume() const { return _volume.load(std::memory_order_relaxed); }
  void SetVolume(float v) { _volume.store(v < 0 ? 0 : v, std::memory_order_relaxed); }
  bool mute() const { return _mute.load(std::memory_order_relaxed); }
  void SetMute(bool m) { _mute.store(m, std::memory_order_relaxed); }
  // The gain the group applies now.
  float gain() const { return mute() ? 0.0f : volume(); }

  void ReadSettings(Settings& settings) override;

 private:
  std::atomic<float> _volume{1.0f};
  std::atomic<bool> _mute{false};
};

}  // namespace engine
