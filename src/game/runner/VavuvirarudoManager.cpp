#include "game/runner/VavuvirarudoManager.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/app/Message.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/sound/SoundCache.h"

namespace runner {

namespace {
engine::Ref<VavuvirarudoManager> g_manager;
constexpr const char* kPrefLevel = "LV";
}  // namespace

VavuvirarudoManager* VavuvirarudoManager::inst() { return g_manager.Get(); }

void VavuvirarudoManager::ReadSettings(engine::Settings& s) {
  s.Read("prefPlayers", prefPlayers);
  s.Read("arrAllLvs", arrAllLvs);
  s.Read("restartDelayAfterFall", restartDelayAfterFall);
}

void VavuvirarudoManager::OnCreate() {
  g_manager = this;
  _gameLv = engine::Prefs::GetInt(kPrefLevel, 1);
  app::Message::AddListener(app::MsgType::FRANK_FINAL, app::EventListener(this, &VavuvirarudoManager::OnFrankEnd));
}

void VavuvirarudoManager::OnDestroy() {
  app::Message::RemoveListener(app::MsgType::FRANK_FINAL, app::EventListener(this, &VavuvirarudoManager::OnFrankEnd));
  if (g_manager.Get() == this) g_manager = nullptr;
}

void VavuvirarudoManager::InitGame() {
  _raceStarted = false;
  _levelEnded = false;
  _restartIn = -1.0f;
  _restartWhenClosed = false;
  if (engine::SceneObject* old = _objPlayers.Get()) engine::Destroy(old);
  _objPlayers = nullptr;
  _arrFranks.clear();
  if (!prefPlayers) {
    engine::Log::Error("VavuvirarudoManager: no runners' group template (prefPlayers)");
  } else if (engine::SceneObject* group = engine::Instantiate(prefPlayers)) {
    _objPlayers = group;
    bool hasPlayer = false;
    for (Vavuvirarudo* r : group->GetComponentsInChildren<Vavuvirarudo>()) {
      _arrFranks.emplace_back(r);
      hasPlayer = hasPlayer || r->velTag == VelTags::PLAYER;
    }
    if (!hasPlayer)
      engine::Log::Error(fmt::format("VavuvirarudoManager: runners' group '{}' has no runner tagged PLAYER",
                                     prefPlayers->objectName()));
  }
  if (engine::SceneObject* old = _objLv.Get()) engine::Destroy(old);
  _objLv = nullptr;
  if (arrAllLvs.empty()) {
    engine::Log::Error("VavuvirarudoManager: no level template (arrAllLvs is empty)");
  } else {
    const int n = static_cast<int>(arrAllLvs.size());
    // Levels cycle through the templates; a stored number below 1 counts as 1.
    const int index = ((std::max(_gameLv, 1) - 1) % n);
    const auto& tpl = arrAllLvs[static_cast<size_t>(index)];
    if (!tpl)
      engine::Log::Error(fmt::format("VavuvirarudoManager: level template {} of arrAllLvs is missing", index));
    else
      _objLv = engine::Instantiate(tpl);
  }
  LevelWindows::OpenGaming();
  sound::SoundCache::PlayRaceMusic();
}

void VavuvirarudoManager::OnGameStart() {
  _raceStarted = true;
  sound::SoundCache::PlayTapStart();
  for (auto& r : _arrFranks)
    if (r) r->RunOff();
}

void VavuvirarudoManager::OnFrankEnd(const std::any&) {
  // A level counts once, however often the player's runner enters the end.
  if (_levelEnded) return;
  _levelEnded = true;
  _restartIn = -1.0f;
  LevelWindows::CloseGaming();
  LevelWindows::OpenSettle();
  sound::SoundCache::PlayFinish(PlayerPlace());
  OnGamePass();
}

int VavuvirarudoManager::PlayerPlace() const {
  // The track runs along +z: every rival still on it and further along finished first.
  const Vavuvirarudo* player = nullptr;
  for (const auto& r : _arrFranks)
    if (r && r->velTag == VelTags::PLAYER) player = r.Get();
  if (!player) return 1;
  const float z = player->transform().position().z;
  int place = 1;
  for (const auto& r : _arrFranks)
    if (r && r.Get() != player && !r->hasFallen() && r->transform().position().z > z) ++place;
  return place;
}

void VavuvirarudoManager::OnGamePass() {
  _gameLv += 1;
  engine::Prefs::SetInt(kPrefLevel, _gameLv);
}

void VavuvirarudoManager::OnPlayerFell() {
  if (_levelEnded || _restartIn >= 0 || _restartWhenClosed) return;
  _restartIn = restartDelayAfterFall;
}

bool VavuvirarudoManager::JumpToLevel(int level) {
  if (level < 1) return false;
  _gameLv = level;
  engine::Prefs::SetInt(kPrefLevel, _gameLv);
  _restartIn = -1.0f;
  // On the settlement screen its next button builds the stored level;
  // otherwise the same way as after a fall: the gaming screen closes, then the level is built.
  if (LevelWindows::settleOpen()) return true;
  LevelWindows::CloseGaming();
  _restartWhenClosed = true;
  return true;
}

void VavuvirarudoManager::OnUpdate() {
  if (_restartWhenClosed) {
    // The gaming screen opens afresh (level caption, "tap to start") once its close is over.
    if (!LevelWindows::gamingClosed()) return;
    _restartWhenClosed = false;
    InitGame();
    return;
  }
  if (_restartIn < 0) return;
  _restartIn -= engine::Time::deltaTime();
  if (_restartIn > 0) return;
  _restartIn = -1.0f;
  engine::Log::Info(fmt::format("VavuvirarudoManager: the player fell, level {} restarts", _gameLv));
  LevelWindows::CloseGaming();
  _restartWhenClosed = true;
}

}  // namespace runner
