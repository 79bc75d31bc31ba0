#pragma once
// The few audio clips loaded once and reused, and the cache of the UI
// toolkit's clip wrappers by resource path.

#include <map>
#include <memory>
#include <string>

#include "engine/ClassState.h"

namespace engine {
class AudioClip;
}
namespace toolkit {
class UIAudioClip;
}

namespace sound {

class SoundCache {
 public:
  static inline engine::ClassField<std::shared_ptr<engine::AudioClip>> click;
  static inline engine::ClassField<std::shared_ptr<engine::AudioClip>> clock;
  static inline std::shared_ptr<engine::AudioClip> fly0, fly1, fly2, fly3;

  static void Init();
  static void InitInGameSound();
  static void Play(const std::shared_ptr<engine::AudioClip>& audio);
  static bool hasInit() { return _hasInit; }

 private:
  static inline engine::ClassField<bool> _hasInit{false};
};

class UISoundCache {
 public:
  static std::shared_ptr<toolkit::UIAudioClip> FetchSound(const std::string& path);
  static size_t count();
};

}  // namespace sound
