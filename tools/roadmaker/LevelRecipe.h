#pragma once
// A level recipe: the level's name and its road data in track order. The
// layout runs the game's RoadMaker in a live engine and turns the placed
// segments into a level template (nested segment templates at their places).

#include <string>
#include <vector>

#include "game/runner/RacePace.h"

namespace roadmaker {

struct LevelRecipe {
  std::string name;
  std::vector<std::string> roads;  // resource paths of RoadData assets
  // The level's balance, written into the template as its LevelTuning:
  // the AI runners' chance of the suited door and the factor on their speed.
  float aiSkill = 0.6f;
  float aiSpeedScale = 1.0f;
  // How far each AI runner's speed varies with the seed, its head start, and
  // how the pack keeps near the player (the game's own pace settings).
  float aiSpeedSpread = 0.0f;
  float aiHeadStart = 0.0f;
  runner::PaceTuning pace = {};
};

// Reads {"name": "...", "roads": ["Roads/Start", ...], "aiSkill": 0.5,
// "aiSpeedScale": 0.95, "aiSpeedSpread": 0.05, "catchUp": 0.3, ...,
// "balance": "why these numbers"}; the tuning keys (the fields above) are
// optional and "balance" is a note for people. False with a message on failure.
bool ReadRecipe(const std::string& text, LevelRecipe& out, std::string* why = nullptr);

// Lays the recipe out with RoadMaker (an engine must exist) and returns the
// level template's JSON text; false with a message when a road is missing.
bool LayOutLevel(const LevelRecipe& recipe, std::string& templateJson, std::string* why = nullptr);

}  // namespace roadmaker
