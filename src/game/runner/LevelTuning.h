#pragma once
// The balance of one level, written into its layout by the road maker from
// the level's recipe: how well and how fast the AI runners race on it. The
// level driver applies it to the AI runners when it builds the level.

#include "engine/Component.h"
#include "game/runner/RacePace.h"

namespace runner {

class LevelTuning final : public engine::Behaviour {
 public:
  // Chance that an AI runner picks the suited door of a row (0 to 1).
  float aiSkill = 0.6f;
  // Factor on every AI runner's base speed.
  float aiSpeedScale = 1.0f;
  // Each AI runner's base speed varies by up to this share either way, drawn
  // from the random source when the level is built (so the seed varies the race).
  float aiSpeedSpread = 0.0f;
  // World units the AI runners start ahead of the player's line, each a
  // share of it from 30 % to all of it, drawn like their speeds: the
  // player starts at the back of the pack and has to race through it.
  float aiHeadStart = 0.0f;
  // How the AI runners keep near the player.
  PaceTuning pace;

  LevelTuning() { _receivesFrameHooks = false; }
  void ReadSettings(engine::Settings& settings) override;
};

}  // namespace runner
