/*
 * Keeps the game's clips in shared static slots and plays them by event. Init and InitInGameSound
 * fill their slots from load callbacks, while InitGameSounds loads its clips within the call.
 * Effects go through PlayAt, which stays silent for an empty slot, so an event that comes before
 * its clip is loaded does no harm. UISoundCache keeps its own map by path, filled on demand.
 */
#include "game/sound/SoundCache.h"

#include <functional>
#include <map>
#include <utility>

#include "engine/ClassState.h"
#include "engine/audio/AudioClip.h"
#include "game/app/AssetManager.h"
#include "game/sound/SoundTool.h"
#include "toolkit/UIWidgets.h"

namespace sound {

namespace {
std::map<std::string, std::shared_ptr<toolkit::UIAudioClip>>& uiCache() {
  static engine::ClassField<std::map<std::string, std::shared_ptr<toolkit::UIAudioClip>>> c;
  return c.get();
}
using ClipFn = std::function<void(std::shared_ptr<engine::AudioClip>)>;

// The callback writes to a local by reference, so it must run before LoadResource returns. Passing
// true as the last argument, as the slot loaders do, would risk a write to a variable that is
// gone.
SoundCache::Clip LoadNow(const std::string& path) {
  SoundCache::Clip clip;
  app::AssetManager::LoadResource<engine::AudioClip>(path, ClipFn([&clip](SoundCache::Clip c) { clip = std::move(c); }),
                                                     false);
  return clip;
}

// Clips that fail to load are left out, so the result can be shorter than the list of paths and an
// index need not match its path.
std::vector<SoundCache::Clip> LoadAll(std::initializer_list<const char*> paths) {
  std::vector<SoundCache::Clip> clips;
  for (const char* p : paths)
    if (auto c = LoadNow(p)) clips.push_back(std::move(c));
  return clips;
}

// A null clip or a missing SoundTool means silence; Exists() is asked first so that inst() is not
// reached without one.
void PlayAt(const SoundCache::Clip& clip, float volume) {
  if (clip && SoundTool::Exists()) SoundTool::inst().PlayEffect(clip, volume);
}
}  // namespace

void SoundCache::Init() {
  if (_hasInit) return;
  _hasInit = true;
  app::AssetManager::LoadResource<engine::AudioClip>(
      "Sound/one_min_passed", ClipFn([](std::shared_ptr<engine::AudioClip> c) { clock = std::move(c); }), true);
}

// Fills only the slots that are still empty, so clips already loaded are kept.
void SoundCache::InitInGameSound() {
  static const char* paths[] = {"Sound/windflower", "Sound/windflower01", "Sound/windflower02", "Sound/windflower03"};
  engine::ClassField<Clip>* slots[] = {&fly0, &fly1, &fly2, &fly3};
  for (int i = 0; i < 4; ++i) {
    if (slots[i]->get()) continue;
    // The callback may run after this function has returned, so it takes i by value and builds its
    // own table of slots instead of using the local one.
    app::AssetManager::LoadResource<engine::AudioClip>(
        paths[i], ClipFn([i](std::shared_ptr<engine::AudioClip> c) {
          engine::ClassField<Clip>* target[] = {&fly0, &fly1, &fly2, &fly3};
          *target[i] = std::move(c);
        }),
        true);
  }
}

void SoundCache::InitGameSounds() {
  if (_hasGameSounds) return;
  // Set before loading, so a clip that fails here stays null and is not tried again by a later
  // call.
  _hasGameSounds = true;
  // Loaded at once: every event can sound from its first frame, and the
  // clips are small (the music is the largest, a few hundred milliseconds to decode).
  bgm = LoadNow("Sound/bgm");
  bgmSettle = LoadNow("Sound/bgm_settle");
  tapStart = LoadNow("Sound/tap_start");
  partPop = LoadNow("Sound/part_pop");
  fall = LoadNow("Sound/fall");
  finishFirst = LoadNow("Sound/finish_first");
  finishGood = LoadNow("Sound/finish_good");
  finishLate = LoadNow("Sound/finish_late");
  windowOpen = LoadNow("Sound/window_open");
  windowClose = LoadNow("Sound/window_close");
  // The order must follow the values of DoorFlavour, because PlayDoor uses the flavour as the
  // index into this list.
  static const char* doorPaths[] = {"Sound/door_chime", "Sound/door_roar",  "Sound/door_splash",
                                    "Sound/door_flap",  "Sound/door_boing", "Sound/door_trumpet"};
  std::vector<Clip> d;
  // A failed clip is kept as null here, unlike in LoadAll; dropping it would shift the later doors
  // to the wrong sound.
  for (const char* p : doorPaths) d.push_back(LoadNow(p));
  doors = std::move(d);
  swim = LoadAll({"Sound/swim_splash0", "Sound/swim_splash1", "Sound/swim_splash2"});
  climb = LoadAll({"Sound/climb_scrape0", "Sound/climb_scrape1"});
  punch = LoadAll({"Sound/punch0", "Sound/punch1"});
  // InitInGameSound may have filled these already, so only the empty ones are loaded.
  if (!fly0.get()) fly0 = LoadNow("Sound/windflower");
  if (!fly1.get()) fly1 = LoadNow("Sound/windflower01");
  if (!fly2.get()) fly2 = LoadNow("Sound/windflower02");
  if (!fly3.get()) fly3 = LoadNow("Sound/windflower03");
}

void SoundCache::Play(const std::shared_ptr<engine::AudioClip>& audio) {
  if (audio) SoundTool::inst().PlaySoundEffect(audio, false);
}

void SoundCache::PlayRaceMusic() { SoundTool::inst().CrossfadeBGM(bgm, kMusicVolume, kMusicFade); }
void SoundCache::PlaySettleMusic() { SoundTool::inst().CrossfadeBGM(bgmSettle, kMusicVolume, kMusicFade); }

void SoundCache::PlayTapStart() { PlayAt(tapStart, 0.9f); }

// Matches the text before the first underscore, or the whole name if there is none. "Shark_Head"
// is cut to "Shark" and gives SPLASH. The match is exact and case-sensitive, so "shark_Head" or an
// empty name falls through to PLAIN.
DoorFlavour SoundCache::FlavourOf(std::string_view partName) {
  static const std::pair<std::string_view, DoorFlavour> animals[] = {
      {"Cheetah", DoorFlavour::ROAR},  {"Rhino", DoorFlavour::ROAR},      {"Crocodile", DoorFlavour::ROAR},
      {"Shark", DoorFlavour::SPLASH},  {"Turtle", DoorFlavour::SPLASH},   {"Frog", DoorFlavour::SPLASH},
      {"Eagle", DoorFlavour::FLAP},    {"Rabbit", DoorFlavour::BOING},    {"Monkey", DoorFlavour::BOING},
      {"Giraffe", DoorFlavour::BOING}, {"Elephant", DoorFlavour::TRUMPET}};
  const std::string_view animal = partName.substr(0, partName.find('_'));
  for (const auto& [name, flavour] : animals)
    if (animal == name) return flavour;
  return DoorFlavour::PLAIN;
}

void SoundCache::PlayDoor(std::string_view partName) {
  const auto& d = doors.get();
  const size_t i = static_cast<size_t>(FlavourOf(partName));
  // Before InitGameSounds the list is empty, so even index 0 fails this test and the door is
  // silent.
  if (i < d.size()) PlayAt(d[i], 0.85f);
}

void SoundCache::PlayPartPop() { PlayAt(partPop, 0.8f); }

void SoundCache::SetMotion(Motion motion) {
  // Without a director the motion is dropped, not remembered for a later one.
  if (SoundDirector* director = SoundDirector::inst()) director->SetMotion(motion);
}

void SoundCache::PlayFall() {
  SetMotion(Motion::NONE);
  PlayAt(fall, 1.0f);
}

void SoundCache::PlayFinish(int place) {
  SetMotion(Motion::NONE);
  // Place 1 or lower gets the first-place clip, 2 and 3 the good one, and 4 onwards the late one;
  // a place of 0 would therefore sound like a win.
  PlayAt(place <= 1 ? finishFirst.get() : place <= 3 ? finishGood.get() : finishLate.get(), 0.7f);
  PlaySettleMusic();
}

// Callers asking for the same path share one wrapper. The wrapper is stored even when the clip
// failed to load, so the result is never null, but the clip inside may be, and that path is not
// loaded again.
std::shared_ptr<toolkit::UIAudioClip> UISoundCache::FetchSound(const std::string& path) {
  auto& c = uiCache();
  if (auto it = c.find(path); it != c.end()) return it->second;
  std::shared_ptr<engine::AudioClip> clip = LoadNow(path);
  auto wrapper = std::make_shared<toolkit::UIAudioClip>(clip);
  c[path] = wrapper;
  return wrapper;
}

// Counts the paths asked for so far, including those whose clip failed to load.
size_t UISoundCache::count() { return uiCache().size(); }
}  // namespace sound
