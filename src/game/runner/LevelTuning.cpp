/*
 * Loads a level's two AI balance values from its settings by name.
 */
#include "game/runner/LevelTuning.h"

#include "engine/Settings.h"

namespace runner {

void LevelTuning::ReadSettings(engine::Settings& s) {
  s.Read("aiSkill", aiSkill);
  s.Read("aiSpeedScale", aiSpeedScale);
}

}  // namespace runner
