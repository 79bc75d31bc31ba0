#include "game/runner/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/PartBuffTrigger.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/ZoomBuffTrigger.h"

namespace runner {

void AutoPilot::ReadSettings(engine::Settings& s) {
  s.Read("touchX", touchX);
  s.Read("touchY", touchY);
  s.Read("dragShare", dragShare);
  s.Read("laneTolerance", laneTolerance);
  s.Read("settleWait", settleWait);
  s.Read("pressNext", pressNext);
}

Vavuvirarudo* AutoPilot::FindPlayer() const {
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  if (!m) return nullptr;
  for (auto& r : m->franks())
    if (r && r->velTag == VelTags::PLAYER) return r.Get();
  return nullptr;
}

float AutoPilot::ChooseDoorX(const engine::Vector3& pos) {
  // The nearest row of doors ahead of the runner.
  const auto& doors = VavuvirarudoPartDoor::allDoors();
  float rowZ = std::numeric_limits<float>::infinity();
  for (auto& d : doors)
    if (d && d->position().z > pos.z + 0.3f && std::abs(d->position().y - pos.y) < 3.0f)
      rowZ = std::min(rowZ, d->position().z);
  if (!std::isfinite(rowZ)) return std::numeric_limits<float>::quiet_NaN();
  if (!RowStillValid(rowZ, doors.size())) ReadRow(rowZ);
  if (!std::isnan(_row.bestX)) return _row.bestX;
  float nearest = std::numeric_limits<float>::quiet_NaN();
  for (float x : _row.xs)
    if (std::isnan(nearest) || std::abs(x - pos.x) < std::abs(nearest - pos.x)) nearest = x;
  return nearest;
}

bool AutoPilot::RowStillValid(float rowZ, size_t doorCount) const {
  // Doors stand still; the row's reading holds while the same doors stand.
  if (!_row.valid || _row.z != rowZ || _row.doorCount != doorCount) return false;
  for (auto& d : _row.doors)
    if (!d) return false;
  return true;
}

void AutoPilot::ReadRow(float rowZ) {
  const auto& doors = VavuvirarudoPartDoor::allDoors();
  _row.valid = true;
  _row.z = rowZ;
  _row.doorCount = doors.size();
  _row.doors.clear();
  _row.xs.clear();
  _row.bestX = std::numeric_limits<float>::quiet_NaN();
  // The section after that row: the nearest zoom trigger beyond it.
  const ZoomBuffTrigger* next = nullptr;
  float nextZ = 0;
  engine::Scenes::ForEachObjectOfType<ZoomBuffTrigger>([&](ZoomBuffTrigger& z) {
    const float z0 = z.transform().position().z;
    if (z.buffZoom && z0 > rowZ && (!next || z0 < nextZ)) {
      next = &z;
      nextZ = z0;
    }
  });
  for (auto& d : doors) {
    if (!d || std::abs(d->position().z - rowZ) > 1.0f) continue;
    const float x = d->position().x;
    _row.doors.push_back(d);
    _row.xs.push_back(x);
    auto* door = d->sceneObject().GetComponent<VavuvirarudoPartDoor>();
    if (!next || !door || !door->buffData) continue;
    const auto& match = next->buffZoom->arrBestMatch;
    if (std::find(match.begin(), match.end(), door->buffData->namePart) != match.end()) _row.bestX = x;
  }
}

void AutoPilot::OnUpdate() {
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  if (!m) return;
  const float w = static_cast<float>(std::max(1, engine::Screen::width()));
  const float h = static_cast<float>(std::max(1, engine::Screen::height()));
  const float downX = touchX * w, downY = touchY * h;
  if (!LevelWindows::gamingOpen()) {
    if (_fingerDown) engine::Input::PushTouch(engine::TouchPhase::Ended, {_fingerX, downY});
    _fingerDown = false;
    _tapped = false;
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
    if (!_tapped) {
      engine::Input::PushTouch(engine::TouchPhase::Began, {downX, downY});
      engine::Input::PushTouch(engine::TouchPhase::Ended, {downX, downY});
      _tapped = true;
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
  _targetX = ChooseDoorX(pos);
  float side = 0;
  if (!std::isnan(_targetX) && std::abs(_targetX - pos.x) > laneTolerance) side = _targetX > pos.x ? 1.0f : -1.0f;
  const float x = downX + side * dragShare * w;
  if (x != _fingerX) {
    _fingerX = x;
    engine::Input::PushTouch(engine::TouchPhase::Moved, {_fingerX, downY});
  }
}

}  // namespace runner
