#pragma once
// What a runner can tell of the track ahead: the next row of doors within
// sight and the section that row prepares. The player bot and the AI runners
// choose doors from this alone, so neither knows more than the player sees.

#include <vector>

#include "engine/Math.h"
#include "game/body/MergePartName.h"

namespace runner {

class VavuvirarudoPartDoor;
class ZoomBuffTrigger;

struct TrackSight {
  // The doors of the nearest row ahead of `pos` (at the runner's height,
  // further than a step ahead and at most `sight` units away), left to right;
  // empty when none is in sight. `row` is cleared first; a caller that keeps
  // it from frame to frame looks ahead without allocating.
  static void NextRow(const engine::Vector3& pos, float sight, std::vector<VavuvirarudoPartDoor*>& row);
  // The section a runner standing at height `y` enters first beyond `z`: the
  // nearest zoom trigger ahead whose volume spans the runner's height. A
  // cliff's top edge, which only a climber reaches, is not the section
  // before the climb.
  static const ZoomBuffTrigger* NextSection(float z, float y);
  // Whether `part` is one of the section's best matches.
  static bool Suits(const ZoomBuffTrigger* section, body::MergePartName part);
  // Whether the door's part suits the section after the door's row.
  static bool DoorSuits(const VavuvirarudoPartDoor& door, float runnerY);
};

}  // namespace runner
