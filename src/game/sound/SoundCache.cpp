#include "game/sound/SoundCache.h"

#include <functional>
#include <map>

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
}  // namespace

void SoundCache::Init() {
  if (_hasInit) return;
  _hasInit = true;
  app::AssetManager::LoadResource<engine::AudioClip>(
      "Sound/one_min_passed", ClipFn([](std::shared_ptr<engine::AudioClip> c) { clock = std::move(c); }), true);
}

void SoundCache::InitInGameSound() {
  static const char* paths[] = {"Sound/windflower", "Sound/windflower01", "Sound/windflower02", "Sound/windflower03"};
  std::shared_ptr<engine::AudioClip>* slots[] = {&fly0, &fly1, &fly2, &fly3};
  for (int i = 0; i < 4; ++i) {
    if (*slots[i]) continue;
    app::AssetManager::LoadResource<engine::AudioClip>(
        paths[i], ClipFn([i](std::shared_ptr<engine::AudioClip> c) {
          std::shared_ptr<engine::AudioClip>* target[] = {&fly0, &fly1, &fly2, &fly3};
          *target[i] = std::move(c);
        }),
        true);
  }
}

void SoundCache::Play(const std::shared_ptr<engine::AudioClip>& audio) {
  if (audio) SoundTool::inst().PlaySoundEffect(audio, false);
}

std::shared_ptr<toolkit::UIAudioClip> UISoundCache::FetchSound(const std::string& path) {
  auto& c = uiCache();
  if (auto it = c.find(path); it != c.end()) return it->second;
  std::shared_ptr<engine::AudioClip> clip;
  app::AssetManager::LoadResource<engine::AudioClip>(
      path, ClipFn([&clip](std::shared_ptr<engine::AudioClip> a) { clip = std::move(a); }), false);
  auto wrapper = std::make_shared<toolkit::UIAudioClip>(clip);
  c[path] = wrapper;
  return wrapper;
}

size_t UISoundCache::count() { return uiCache().size(); }
}  // namespace sound
