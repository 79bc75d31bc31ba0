#pragma once
// The audio clips loaded once and reused, the game's sound for each race event
// (one call where the event happens), and the cache of the UI toolkit's clip
// wrappers by resource path.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ClassState.h"
#include "game/sound/SoundDirector.h"  // Motion

namespace engine {
class AudioClip;
}
namespace toolkit {
class UIAudioClip;
}

namespace sound {

// What a door sounds like, by the animal whose part it gives.
enum class DoorFlavour { PLAIN, ROAR, SPLASH, FLAP, BOING, TRUMPET, MAX };

class SoundCache {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  static inline engine::ClassField<Clip> click;
  static inline engine::ClassField<Clip> clock;
  static inline engine::ClassField<Clip> fly0, fly1, fly2, fly3;

  // --- the game's own sounds (InitGameSounds) ---
  static inline engine::ClassField<Clip> bgm, bgmSettle;
  static inline engine::ClassField<Clip> tapStart, partPop, fall;
  static inline engine::ClassField<Clip> finishFirst, finishGood, finishLate;
  static inline engine::ClassField<Clip> windowOpen, windowClose;
  static inline engine::ClassField<std::vector<Clip>> doors;  // by DoorFlavour
  static inline engine::ClassField<std::vector<Clip>> swim, climb, punch;

  // Music levels on the music channel (its mixer group sets the overall level).
  static inline const float kMusicVolume = 0.8f;
  static inline const float kMusicFade = 1.2f;

  static void Init();
  static void InitInGameSound();
  // Loads every clip of the game's events and the music, once per process
  // (the wind for flying too); a missing one only leaves its event silent.
  static void InitGameSounds();
  static void Play(const std::shared_ptr<engine::AudioClip>& audio);
  static bool hasInit() { return _hasInit; }

  // --- race events ---
  static void PlayRaceMusic();
  static void PlaySettleMusic();
  static void PlayTapStart();
  // The door the player's runner took, by the name of the part it gives
  // ("Cheetah_Legs"): a roar, a splash, a flap… for the animal.
  static void PlayDoor(std::string_view partName);
  static DoorFlavour FlavourOf(std::string_view partName);
  static void PlayPartPop();
  static void SetMotion(Motion motion);
  static void PlayFall();
  // The player's finishing place (1 = first, with a fanfare); the music turns
  // to the settlement's track.
  static void PlayFinish(int place);

 private:
  static inline engine::ClassField<bool> _hasInit{false};
  static inline engine::ClassField<bool> _hasGameSounds{false};
};

class UISoundCache {
 public:
  static std::shared_ptr<toolkit::UIAudioClip> FetchSound(const std::string& path);
  static size_t count();
};

}  // namespace sound
