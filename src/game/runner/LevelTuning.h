#pragma once
// The balance of one level, written into its layout by the road maker from
// the level's recipe: how well and how fast the AI runners race on it. The
// level driver applies it to the AI runners when it builds the level.

#include "engine/Component.h"

namespace runner {

class LevelTuning final : public engine::Behaviour {
 public:
  // Chance that an AI runner picks the suited door of a row (0 to 1).
  float aiSkill = 0.6f;
  // Factor on every AI runner's base speed.
  float aiSpeedScale = 1.0f;

  LevelTuning() { _receivesFrameHooks = false; }
  void ReadSettings(engine::Settings& settings) override;
};

}  // namespace runner
