#pragma once
// A level recipe: the level's name and its road data in track order. The
// layout runs the game's RoadMaker in a live engine and turns the placed
// segments into a level template (nested segment templates at their places).

#include <string>
#include <vector>

namespace roadmaker {

struct LevelRecipe {
  std::string name;
  std::vector<std::string> roads;  // resource paths of RoadData assets
};

// Reads {"name": "...", "roads": ["Roads/Start", ...]}; false with a message on failure.
bool ReadRecipe(const std::string& text, LevelRecipe& out, std::string& error);

// Lays the recipe out with RoadMaker (an engine must exist) and returns the
// level template's JSON text; false with a message when a road is missing.
bool LayOutLevel(const LevelRecipe& recipe, std::string& templateJson, std::string& error);

}  // namespace roadmaker
