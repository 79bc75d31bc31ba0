#pragma once
// Triggers that give a runner a body part: the plain part trigger and the
// door, which shows its part's icon, can be styled and hides decorations once
// the player has passed.

#include <memory>

#include "engine/SceneObject.h"
#include "game/runner/BuffData.h"
#include "game/runner/VelTagger.h"

namespace runner {

class PartBuffTrigger : public VelTagger {
 public:
  std::shared_ptr<AddPartBuff> buffData;

  // Called by the player's runner after it took the part; the base does nothing.
  virtual void OnHit() {}

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
};

}  // namespace runner
