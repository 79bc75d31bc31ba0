#pragma once
// The audio clips loaded once and reused, the game's sound for each race event
// (one call where the event happens), and the cache of the UI toolkit's clip
// wrappers by resource path.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // The session's clips, kept in the engine's context with whether each set
  // has been loaded; empty until loaded.
  using Clip = std::shared_ptr<engine::AudioClip>;
  static Clip& click();
  static Clip& clock();
  static Clip& fly0();
  static Clip& fly1();
  static Clip& fly2();
  static Clip& fly3();

  // --- the game's own sounds (InitGameSounds) ---
  static Clip& bgm();
  static Clip& bgmSettle();
  static Clip& tapStart();
  static Clip& partPop();
  static Clip& fall();
  static Clip& finishFirst();
  static Clip& finishGood();
  static Clip& finishLate();
  static Clip& windowOpen();
  static Clip& windowClose();
  static std::vector<Clip>& doors();  // by DoorFlavour
  static std::vector<Clip>& swim();
  static std::vector<Clip>& climb();
  static std::vector<Clip>& punch();

  // Music levels on the music channel (its mixer group sets the overall level).
  static inline const float kMusicVolume = 0.8f;
  static inline const float kMusicFade = 1.2f;

  static void Init();
  static void InitInGameSound();
  // Loads every clip of the game's events and the music, once per process
  // (the wind for flying too); a missing one only leaves its event silent.
  static void InitGameSounds();
  static void Play(const std::shared_ptr<engine::AudioClip>& audio);
  static bool hasInit();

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
};

class UISoundCache {
 public:
  static std::shared_ptr<toolkit::UIAudioClip> FetchSound(const std::string& path);
  static size_t count();
};

}  // namespace sound
