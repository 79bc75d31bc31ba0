#include "game/runner/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/PartBuffTrigger.h"
#include "game/runner/TrackSight.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/ZoomBuffTrigger.h"

namespace runner {

bool BotStrategyFromText(const std::string& text, BotStrategy& out) {
  static const std::pair<const char*, BotStrategy> kNames[] = {{"best", BotStrategy::BEST},
                                                               {"still", BotStrategy::STILL},
                                                               {"worst", BotStrategy::WORST},
                                                               {"random", BotStrategy::RANDOM}};
  for (const auto& [name, value] : kNames)
    if (text == name) {
      out = value;
      return true;
    }
  return false;
}

void AutoPilot::ReadSettings(engine::Settings& s) {
  s.Read("touchX", touchX);
  s.Read("touchY", touchY);
  s.Read("dragShare", dragShare);
  s.Read("laneTolerance", laneTolerance);
  s.Read("settleWait", settleWait);
  s.Read("pressNext", pressNext);
  s.Read("pressRetry", pressRetry);
  s.Read("sight", sight);
  s.Read("strategy", strategy, {"BEST", "STILL", "WORST", "RANDOM"});
}

void AutoPilot::OnCreate() {
  // Room for a wide row, and the engine's lookup of sections made now (a
  // look that finds nothing), so the looks ahead during a race allocate nothing.
  _row.reserve(16);
  _open.reserve(16);
  _avoid.reserve(32);
  (void)TrackSight::NextSection(INFINITY, 0.0f);
}

Vavuvirarudo* AutoPilot::FindPlayer() const {
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  if (!m) return nullptr;
  for (auto& r : m->franks())
    if (r && r->velTag == VelTags::PLAYER) return r.Get();
  return nullptr;
}

bool AutoPilot::Avoided(const VavuvirarudoPartDoor& door) const {
  const engine::Vector3 p = door.transform().position();
  for (const engine::Vector2& a : _avoid)
    if (std::abs(a.x - p.x) < 0.1f && std::abs(a.y - p.z) < 1.0f) return true;
  return false;
}

void AutoPilot::LearnFromFall(const VavuvirarudoManager& m, const Vavuvirarudo& player) {
  if (_learntFrom == &player) return;
  _learntFrom = &player;
  if (m.gameLv() != _avoidLevel) _avoid.clear();
  _avoidLevel = m.gameLv();
  // The last door taken before the fall gave the part the runner fell with.
  const auto& taken = player.partsTaken();
  if (taken.empty() || !taken.back().door) return;
  const engine::Vector3 p = taken.back().door->position();
  if (_avoid.size() < _avoid.capacity()) _avoid.push_back({p.x, p.z});
}

float AutoPilot::ChooseDoorX(const engine::Vector3& pos, const std::vector<body::MergePartName>& currentMatch) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  std::vector<VavuvirarudoPartDoor*>& all = _row;
  TrackSight::NextRow(pos, sight, all);
  if (all.empty()) return none;
  // The doors that led to a fall on this level are out of the choice, unless the whole row did.
  std::vector<VavuvirarudoPartDoor*>& row = _open;
  row.clear();
  for (VavuvirarudoPartDoor* d : all)
    if (!Avoided(*d)) row.push_back(d);
  if (row.empty()) row.assign(all.begin(), all.end());
  if (strategy == BotStrategy::RANDOM) {
    const float rowZ = row.front()->transform().position().z;
    if (std::abs(rowZ - _randomRowZ) > 1.0f) {
      _randomRowZ = rowZ;
      _randomX =
          row[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(row.size())))]->transform().position().x;
    }
    return _randomX;
  }
  const ZoomBuffTrigger* next = TrackSight::NextSection(row.front()->transform().position().z, pos.y);
  Vavuvirarudo* player = FindPlayer();
  const bool carriesNext = next && next->buffZoom && player && player->combiner() &&
                           player->combiner()->FetchBestMatchPartBuff(next->buffZoom->arrBestMatch);
  // BEST: the nearest door whose part suits the section after the row.
  // WORST: the nearest door whose part suits neither that section nor the
  // one the runner is in (on most tracks the running between the sections),
  // else one that at least misses the next section. Either way the nearest
  // door at all when the row has none of that kind.
  float pick = none, fallback = none, nearest = none;
  auto closer = [&](float x, float than) { return std::isnan(than) || std::abs(x - pos.x) < std::abs(than - pos.x); };
  for (VavuvirarudoPartDoor* door : row) {
    const float x = door->transform().position().x;
    if (closer(x, nearest)) nearest = x;
    const bool suitsNext = TrackSight::DoorSuits(*door, pos.y);
    const bool suitsNow = door->buffData && std::find(currentMatch.begin(), currentMatch.end(),
                                                      door->buffData->namePart) != currentMatch.end();
    if (strategy == BotStrategy::BEST) {
      if (suitsNext && closer(x, pick)) pick = x;
      if (suitsNow && closer(x, fallback)) fallback = x;
      continue;
    }
    if (!suitsNext && !suitsNow && closer(x, pick)) pick = x;
    if (!suitsNext && closer(x, fallback)) fallback = x;
  }
  // A runner that already carries a part for the next section gains nothing
  // from a second one: it takes what suits the running between instead.
  if (strategy == BotStrategy::BEST && carriesNext && !std::isnan(fallback)) pick = fallback;
  if (std::isnan(pick)) pick = fallback;
  return std::isnan(pick) ? nearest : pick;
}

void AutoPilot::OnUpdate() {
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  if (!m) return;
  const float w = static_cast<float>(std::max(1, engine::Screen::width()));
  const float h = static_cast<float>(std::max(1, engine::Screen::height()));
  const float downX = touchX * w, downY = touchY * h;
  if (Vavuvirarudo* fallen = FindPlayer(); fallen && fallen->hasFallen()) LearnFromFall(*m, *fallen);
  if (!LevelWindows::gamingOpen()) {
    if (_fingerDown) engine::Input::PushTouch(engine::TouchPhase::Ended, {_fingerX, downY});
    _fingerDown = false;
    _tapped = false;
    if (pressRetry && LevelWindows::failRetryShown()) {
      _settleTime += engine::Time::deltaTime();
      if (_settleTime >= settleWait) {
        _settleTime = -1000.0f;  // one press; the panel closes
        LevelWindows::PressFailRetry();
        _retried = true;
      }
      return;
    }
    if (!pressNext || !LevelWindows::settleNextShown()) {
      _settleTime = 0;
      return;
    }
    _settleTime += engine::Time::deltaTime();
    if (_settleTime >= settleWait) {
      _settleTime = -1000.0f;  // one press; the screen closes
      LevelWindows::PressSettleNext();
    }
    return;
  }
  _settleTime = 0;
  if (!m->raceStarted()) {
    // A tap on the gaming screen starts the race, as a player's would.
    // Once per level built: a level rebuilt within one frame of closing the
    // screen (a jump, a restart) never shows the screen closed.
    if (!_tapped || _tappedFor != m->players()) {
      engine::Input::PushTouch(engine::TouchPhase::Began, {downX, downY});
      engine::Input::PushTouch(engine::TouchPhase::Ended, {downX, downY});
      // A new race draws its random doors afresh, even at a row where the last one ended.
      _randomRowZ = -1e9f;
      // What led to falls is kept through the bot's own retries only: a level built otherwise starts afresh.
      if (!_retried) _avoid.clear();
      _retried = false;
      _tapped = true;
      _tappedFor = m->players();
    }
    return;
  }
  if (!_fingerDown) {
    _fingerX = downX;
    engine::Input::PushTouch(engine::TouchPhase::Began, {_fingerX, downY});
    _fingerDown = true;
    return;
  }
  Vavuvirarudo* player = FindPlayer();
  if (!player) return;
  const engine::Vector3 pos = player->transform().position();
  // Both arms name a vector, so the runner's list is read, not copied, each frame.
  static const std::vector<body::MergePartName> kNoMatch;
  const std::vector<body::MergePartName>& match = player->curBuff() ? player->curBuff()->arrBestMatch : kNoMatch;
  _targetX = strategy == BotStrategy::STILL ? std::numeric_limits<float>::quiet_NaN() : ChooseDoorX(pos, match);
  float side = 0;
  if (!std::isnan(_targetX) && std::abs(_targetX - pos.x) > laneTolerance) side = _targetX > pos.x ? 1.0f : -1.0f;
  const float x = downX + side * dragShare * w;
  if (x != _fingerX) {
    _fingerX = x;
    engine::Input::PushTouch(engine::TouchPhase::Moved, {_fingerX, downY});
  }
}

}  // namespace runner
