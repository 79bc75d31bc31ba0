#include "game/runner/TrackSight.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/Scene.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/ZoomBuffTrigger.h"

namespace runner {

namespace {
// Height of a runner's body: a trigger counts as reached when it spans part of it.
constexpr float kBodyHeight = 1.8f;
// A row is still ahead while the runner's front has not reached it.
constexpr float kStepAhead = 0.3f;
// Doors this close along the track stand in one row.
constexpr float kRowDepth = 1.0f;
// Doors further above or below belong to another level of the track (a cliff top).
constexpr float kLevelGap = 3.0f;
}  // namespace

void TrackSight::NextRow(const engine::Vector3& pos, float sight, std::vector<VavuvirarudoPartDoor*>& row) {
  row.clear();
  float rowZ = INFINITY;
  for (auto& d : VavuvirarudoPartDoor::allDoors())
    if (d && d->position().z > pos.z + kStepAhead && d->position().z <= pos.z + sight &&
        std::abs(d->position().y - pos.y) < kLevelGap)
      rowZ = std::min(rowZ, d->position().z);
  if (!std::isfinite(rowZ)) return;
  for (auto& d : VavuvirarudoPartDoor::allDoors()) {
    if (!d || std::abs(d->position().z - rowZ) > kRowDepth || std::abs(d->position().y - pos.y) >= kLevelGap) continue;
    if (auto* door = d->sceneObject().GetComponent<VavuvirarudoPartDoor>()) row.push_back(door);
  }
  std::sort(row.begin(), row.end(),
            [](auto* a, auto* b) { return a->transform().position().x < b->transform().position().x; });
}

const ZoomBuffTrigger* TrackSight::NextSection(float z, float y) {
  const ZoomBuffTrigger* next = nullptr;
  engine::Scenes::ForEachObjectOfType<ZoomBuffTrigger>([&](ZoomBuffTrigger& t) {
    if (!t.buffZoom) return;
    const float tz = t.transform().position().z;
    if (tz <= z || (next && tz >= next->transform().position().z)) return;
    float lo = t.transform().position().y, hi = lo;
    if (auto* c = t.sceneObject().GetComponent<engine::Collider>(); c && c->boundsMax() != c->boundsMin()) {
      lo = c->boundsMin().y;
      hi = c->boundsMax().y;
    }
    if (hi < y || lo > y + kBodyHeight) return;
    next = &t;
  });
  return next;
}

bool TrackSight::Suits(const ZoomBuffTrigger* section, body::MergePartName part) {
  if (!section || !section->buffZoom) return false;
  const auto& match = section->buffZoom->arrBestMatch;
  return std::find(match.begin(), match.end(), part) != match.end();
}

bool TrackSight::DoorSuits(const VavuvirarudoPartDoor& door, float runnerY) {
  if (!door.buffData) return false;
  return Suits(NextSection(door.transform().position().z, runnerY), door.buffData->namePart);
}

}  // namespace runner
