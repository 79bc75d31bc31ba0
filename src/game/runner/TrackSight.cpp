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
  // Every runner looks every frame, over every door of the track: each door's place is read once a pass.
  for (auto& d : VavuvirarudoPartDoor::allDoors()) {
    const engine::Transform* t = d.Get();
    if (!t) continue;
    const engine::Vector3 p = t->position();
    if (p.z > pos.z + kStepAhead && p.z <= pos.z + sight && std::abs(p.y - pos.y) < kLevelGap)
      rowZ = std::min(rowZ, p.z);
  }
  if (!std::isfinite(rowZ)) return;
  for (auto& d : VavuvirarudoPartDoor::allDoors()) {
    const engine::Transform* t = d.Get();
    if (!t) continue;
    const engine::Vector3 p = t->position();
    if (std::abs(p.z - rowZ) > kRowDepth || std::abs(p.y - pos.y) >= kLevelGap) continue;
    if (auto* door = t->sceneObject().GetComponent<VavuvirarudoPartDoor>()) row.push_back(door);
  }
  std::sort(row.begin(), row.end(),
            [](auto* a, auto* b) { return a->transform().position().x < b->transform().position().x; });
}

const ZoomBuffTrigger* TrackSight::NextSection(float z, float y) {
  const ZoomBuffTrigger* next = nullptr;
  float nextZ = INFINITY;
  engine::Scenes::ForEachObjectOfType<ZoomBuffTrigger>([&](ZoomBuffTrigger& t) {
    if (!t.buffZoom) return;
    const engine::Vector3 p = t.transform().position();
    if (p.z <= z || (next && p.z >= nextZ)) return;
    float lo = p.y, hi = lo;
    if (auto* c = t.sceneObject().GetComponent<engine::Collider>(); c && c->boundsMax() != c->boundsMin()) {
      lo = c->boundsMin().y;
      hi = c->boundsMax().y;
    }
    if (hi < y || lo > y + kBodyHeight) return;
    next = &t;
    nextZ = p.z;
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
