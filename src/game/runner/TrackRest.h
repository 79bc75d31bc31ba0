#pragma once
// The track's sections rest while no runner is near: each section of the
// level's road is a sleep region and every runner a watcher (engine/Sleep.h),
// so a long track costs a frame no more than a short one.

#include <vector>

#include "engine/Object.h"

namespace engine {
class SceneObject;
}

namespace runner {

class Vavuvirarudo;

struct TrackRest {
  // How far past a section the last runner must be before it rests: beyond
  // the camera behind the player, a door's fade and a knocked block's flight.
  static constexpr float kBehind = 30.0f;
  // How far ahead of the first runner a section wakes when nothing is drawn:
  // beyond every runner's sight of the doors ahead. A drawn run wakes it as
  // far ahead as the camera sees.
  static constexpr float kAheadUndrawn = 60.0f;

  // Makes each section of `level`'s road a region and each runner a watcher.
  static void Apply(engine::SceneObject& level, const std::vector<engine::Ref<Vavuvirarudo>>& runners);
};

}  // namespace runner
