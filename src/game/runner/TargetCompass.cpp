#include "game/runner/TargetCompass.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/runner/TrackSight.h"
#include "game/runner/VavuvirarudoPartDoor.h"

namespace runner {

void FlatTgtCompass::ReadSettings(engine::Settings& s) {
  RudderCompassBase::ReadSettings(s);
  s.Read("target", target);
}

void FlatTgtCompass::ValidateDirection() {
  engine::Transform* t = target.Get();
  // A course with a vertical part (a climb, a lift) overrides any target.
  if (!t || _direction.y != 0.0f) {
    _direction = _fullRudder;
    return;
  }
  engine::Vector3 v = t->position() - transform().position();
  v.y = 0;
  _direction = SafeNormalize(v);
  if (glm::length(v) < 0.1f) {
    target = nullptr;
    OnArrived();
  }
}

void FlatAutoPathCompass::ReadSettings(engine::Settings& s) {
  FlatTgtCompass::ReadSettings(s);
  s.Read("lstProbs", lstProbs);
}

void FlatAutoPathCompass::ValidateDirection() {
  // Waypoints that were destroyed drop out of the list.
  std::erase_if(lstProbs, [](const engine::Ref<engine::Transform>& r) { return !r; });
  if (!target && !lstProbs.empty()) target = lstProbs.front();
  FlatTgtCompass::ValidateDirection();
}

void FlatAutoPathCompass::OnArrived() {
  if (!lstProbs.empty()) lstProbs.erase(lstProbs.begin());
}

void AIAutoDoorCompass::ReadSettings(engine::Settings& s) {
  FlatTgtCompass::ReadSettings(s);
  s.Read("skill", skill);
  s.Read("sight", sight);
}

void AIAutoDoorCompass::OnCreate() {
  FlatTgtCompass::OnCreate();
  // Room for a wide row, so the first rows of a race allocate nothing.
  _row.reserve(16);
  _suited.reserve(16);
}

void AIAutoDoorCompass::OnUpdate() {
  if (isMoveUp) {
    target = nullptr;
    return;
  }
  const engine::Vector3 pos = transform().position();
  // At the chosen row the runner is lined up with its door: straight on
  // through it until the next row comes into sight. Steering for the door's
  // centre to the end would turn the runner sideways, and a fast one would
  // circle round the point instead of passing it.
  if (target && target->position().z < pos.z + kReachAhead) target = nullptr;
  std::vector<VavuvirarudoPartDoor*>& row = _row;
  TrackSight::NextRow(pos, sight, row);
  if (row.empty()) return;
  const float rowZ = row.front()->transform().position().z;
  if (std::abs(rowZ - _rowZ) <= 1.0f) return;
  _rowZ = rowZ;
  std::vector<VavuvirarudoPartDoor*>& suited = _suited;
  suited.clear();
  for (VavuvirarudoPartDoor* d : row)
    if (TrackSight::DoorSuits(*d, pos.y)) suited.push_back(d);
  const bool pickSuited = !suited.empty() && engine::Random::Range(0.0f, 1.0f) < skill;
  const auto& from = pickSuited ? suited : row;
  target = from[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())))]->transform();
}

engine::Transform* AIAutoDoorCompass::FetchNearFlatDoors(float curZ) {
  auto& doors = VavuvirarudoPartDoor::allDoors();
  // Order by height; doors of equal height come in a random order. Shuffling
  // each run of equal heights gives that order without a comparator that
  // answers at random, which the sort algorithms do not allow.
  std::erase_if(doors, [](const engine::Ref<engine::Transform>& r) { return !r; });
  std::stable_sort(doors.begin(), doors.end(),
                   [](const auto& a, const auto& b) { return a->position().y < b->position().y; });
  for (size_t i = 0; i < doors.size();) {
    size_t j = i + 1;
    const float y = doors[i]->position().y;
    while (j < doors.size() && doors[j]->position().y == y) ++j;
    for (size_t k = j - 1; k > i; --k) {
      const size_t pick = i + static_cast<size_t>(engine::Random::Range(0, static_cast<int>(k - i + 1)));
      std::swap(doors[k], doors[pick]);
    }
    i = j;
  }
  for (auto& d : doors)
    if (d->position().z >= curZ) return d.Get();
  return nullptr;
}

}  // namespace runner
