#include "game/sound/SoundCache.h"

#include <functional>
#include <map>
#include <utility>

#include "engine/Context.h"
#include "engine/audio/AudioClip.h"
#include "game/app/AssetManager.h"
#include "game/sound/SoundTool.h"
#include "toolkit/UIWidgets.h"

namespace sound {

namespace {
// The session's clips, whether each set is loaded, and the toolkit's clip
// wrappers by resource path.
struct SoundCacheState {
  SoundCache::Clip click, clock;
  SoundCache::Clip fly[4];
  SoundCache::Clip bgm, bgmSettle, tapStart, partPop, fall, finishFirst, finishGood, finishLate, windowOpen,
      windowClose;
  std::vector<SoundCache::Clip> doors, swim, climb, punch;
  bool hasInit = false;
  bool hasGameSounds = false;
  std::map<std::string, std::shared_ptr<toolkit::UIAudioClip>> uiCache;
};
SoundCacheState& S() { return engine::Context::Current().Get<SoundCacheState>(); }
std::map<std::string, std::shared_ptr<toolkit::UIAudioClip>>& uiCache() { return S().uiCache; }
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

SoundCache::Clip& SoundCache::click() { return S().click; }
SoundCache::Clip& SoundCache::clock() { return S().clock; }
SoundCache::Clip& SoundCache::fly0() { return S().fly[0]; }
SoundCache::Clip& SoundCache::fly1() { return S().fly[1]; }
SoundCache::Clip& SoundCache::fly2() { return S().fly[2]; }
SoundCache::Clip& SoundCache::fly3() { return S().fly[3]; }
SoundCache::Clip& SoundCache::bgm() { return S().bgm; }
SoundCache::Clip& SoundCache::bgmSettle() { return S().bgmSettle; }
SoundCache::Clip& SoundCache::tapStart() { return S().tapStart; }
SoundCache::Clip& SoundCache::partPop() { return S().partPop; }
SoundCache::Clip& SoundCache::fall() { return S().fall; }
SoundCache::Clip& SoundCache::finishFirst() { return S().finishFirst; }
SoundCache::Clip& SoundCache::finishGood() { return S().finishGood; }
SoundCache::Clip& SoundCache::finishLate() { return S().finishLate; }
SoundCache::Clip& SoundCache::windowOpen() { return S().windowOpen; }
SoundCache::Clip& SoundCache::windowClose() { return S().windowClose; }
std::vector<SoundCache::Clip>& SoundCache::doors() { return S().doors; }
std::vector<SoundCache::Clip>& SoundCache::swim() { return S().swim; }
std::vector<SoundCache::Clip>& SoundCache::climb() { return S().climb; }
std::vector<SoundCache::Clip>& SoundCache::punch() { return S().punch; }
bool SoundCache::hasInit() { return S().hasInit; }

void SoundCache::Init() {
  SoundCacheState& s = S();
  if (s.hasInit) return;
  s.hasInit = true;
  app::AssetManager::LoadResource<engine::AudioClip>(
      "Sound/one_min_passed", ClipFn([](std::shared_ptr<engine::AudioClip> c) { clock() = std::move(c); }), true);
}

void SoundCache::InitInGameSound() {
  static const char* paths[] = {"Sound/windflower", "Sound/windflower01", "Sound/windflower02", "Sound/windflower03"};
  for (int i = 0; i < 4; ++i) {
    if (S().fly[i]) continue;
    app::AssetManager::LoadResource<engine::AudioClip>(
        paths[i], ClipFn([i](std::shared_ptr<engine::AudioClip> c) { S().fly[i] = std::move(c); }), true);
  }
}

void SoundCache::InitGameSounds() {
  SoundCacheState& s = S();
  if (s.hasGameSounds) return;
  s.hasGameSounds = true;
  // Loaded at once: every event can sound from its first frame, and the
  // clips are small (the music is the largest, a few hundred milliseconds to decode).
  s.bgm = LoadNow("Sound/bgm");
  s.bgmSettle = LoadNow("Sound/bgm_settle");
  s.tapStart = LoadNow("Sound/tap_start");
  s.partPop = LoadNow("Sound/part_pop");
  s.fall = LoadNow("Sound/fall");
  s.finishFirst = LoadNow("Sound/finish_first");
  s.finishGood = LoadNow("Sound/finish_good");
  s.finishLate = LoadNow("Sound/finish_late");
  s.windowOpen = LoadNow("Sound/window_open");
  s.windowClose = LoadNow("Sound/window_close");
  static const char* doorPaths[] = {"Sound/door_chime", "Sound/door_roar",  "Sound/door_splash",
                                    "Sound/door_flap",  "Sound/door_boing", "Sound/door_trumpet"};
  std::vector<Clip> d;
  for (const char* p : doorPaths) d.push_back(LoadNow(p));
  s.doors = std::move(d);
  s.swim = LoadAll({"Sound/swim_splash0", "Sound/swim_splash1", "Sound/swim_splash2"});
  s.climb = LoadAll({"Sound/climb_scrape0", "Sound/climb_scrape1"});
  s.punch = LoadAll({"Sound/punch0", "Sound/punch1"});
  if (!s.fly[0]) s.fly[0] = LoadNow("Sound/windflower");
  if (!s.fly[1]) s.fly[1] = LoadNow("Sound/windflower01");
  if (!s.fly[2]) s.fly[2] = LoadNow("Sound/windflower02");
  if (!s.fly[3]) s.fly[3] = LoadNow("Sound/windflower03");
}

void SoundCache::Play(const std::shared_ptr<engine::AudioClip>& audio) {
  if (audio) SoundTool::inst().PlaySoundEffect(audio, false);
}

void SoundCache::PlayRaceMusic() { SoundTool::inst().CrossfadeBGM(S().bgm, kMusicVolume, kMusicFade); }
void SoundCache::PlaySettleMusic() { SoundTool::inst().CrossfadeBGM(S().bgmSettle, kMusicVolume, kMusicFade); }

void SoundCache::PlayTapStart() { PlayAt(S().tapStart, 0.9f); }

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
  const auto& d = S().doors;
  const size_t i = static_cast<size_t>(FlavourOf(partName));
  if (i < d.size()) PlayAt(d[i], 0.85f);
}

void SoundCache::PlayPartPop() { PlayAt(S().partPop, 0.8f); }

void SoundCache::SetMotion(Motion motion) {
  // Without a director the motion is dropped, not remembered for a later one.
  if (SoundDirector* director = SoundDirector::inst()) director->SetMotion(motion);
}

void SoundCache::PlayFall() {
  SetMotion(Motion::NONE);
  PlayAt(S().fall, 1.0f);
}

void SoundCache::PlayFinish(int place) {
  SetMotion(Motion::NONE);
  const SoundCacheState& s = S();
  PlayAt(place <= 1 ? s.finishFirst : place <= 3 ? s.finishGood : s.finishLate, 0.7f);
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
