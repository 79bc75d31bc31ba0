#include "game/runner/LevelTuning.h"

#include "engine/Settings.h"

namespace runner {

void LevelTuning::ReadSettings(engine::Settings& s) {
  s.Read("aiSkill", aiSkill);
  s.Read("aiSpeedScale", aiSpeedScale);
  s.Read("aiSpeedSpread", aiSpeedSpread);
  s.Read("aiHeadStart", aiHeadStart);
  s.Read("catchUp", pace.catchUp);
  s.Read("catchUpFrom", pace.catchUpFrom);
  s.Read("catchUpRange", pace.catchUpRange);
  s.Read("easeAhead", pace.easeAhead);
  s.Read("easeRange", pace.easeRange);
  s.Read("paceRate", pace.paceRate);
}

}  // namespace runner
