#pragma once
// Levels after the authored ones: level N is made from N alone, so the same
// number always gives the same track. Each level mixes the five kinds of
// section (a row of doors, the section, a short run to recover) and ramps up
// gently with N: more door rows, a longer track, AI runners that choose a
// little better and run a little faster.

#include <string>
#include <vector>

#include "game/runner/RacePace.h"

namespace engine {
class SceneObject;
}

namespace runner {

struct GeneratedLevel {
  std::string name;
  // Resource paths of RoadData assets, in track order.
  std::vector<std::string> roads;
  int doorRows = 0;
  float aiSkill = 0;
  float aiSpeedScale = 1;
  float aiSpeedSpread = 0;
  float aiHeadStart = 0;
  PaceTuning pace;
};

struct LevelGenerator {
  // The first level number that is generated (the authored ones come before).
  static constexpr int kFirstGenerated = 9;
  // The recipe of level `n` (n below kFirstGenerated counts as kFirstGenerated).
  static GeneratedLevel Make(int n);
  // Lays the level out under a new root object at the scene root with the
  // game's RoadMaker and its tuning; null when a road cannot be loaded
  // (reported in the log).
  static engine::SceneObject* Build(int n);
};

}  // namespace runner
