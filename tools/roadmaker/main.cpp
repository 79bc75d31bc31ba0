// roadmaker: writes level templates from recipes.
//
//   roadmaker [--assets DIR] --out-dir DIR recipe.json...
//
// Each recipe names a level and lists its road data in track order; the
// level template "<out-dir>/<name>.json" holds the segments laid end to end
// by the game's RoadMaker (a cliff one own height higher).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelRecipe.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "game/boot/GameTypes.h"

int main(int argc, char** argv) {
  CLI::App cli{"Lays out level templates from recipes of road data."};
  std::string assets;
  std::string outDir;
  std::vector<std::string> recipes;
  cli.add_option("--assets", assets, "The assets folder (default: the source tree's)");
  cli.add_option("--out-dir", outDir, "Where the level templates are written")->required();
  cli.add_option("recipes", recipes, "Recipe files")->required();
  CLI11_PARSE(cli, argc, argv);

  // The engine needs a data folder of its own; the tool keeps nothing in it.
  const auto dataDir = std::filesystem::temp_directory_path() / ("roadmaker-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dataDir);
  int failures = 0;
  {
    engine::EngineOptions options;
    options.assetsDir = assets;
    options.dataDir = dataDir.string();
    options.seed = 1;
    engine::Engine engine(options);
    boot::RegisterGameTypes();
    for (const auto& file : recipes) {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      roadmaker::LevelRecipe recipe;
      std::string error, out;
      if (!in || !roadmaker::ReadRecipe(text.str(), recipe, &error) || !roadmaker::LayOutLevel(recipe, out, &error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.empty() ? "cannot be read" : error.c_str());
        ++failures;
        continue;
      }
      const std::string target = outDir + "/" + recipe.name + ".json";
      std::ofstream o(target, std::ios::binary | std::ios::trunc);
      o << out;
      if (!o) {
        std::fprintf(stderr, "%s: cannot write %s\n", file.c_str(), target.c_str());
        ++failures;
        continue;
      }
      std::printf("%s -> %s (%zu segments)\n", file.c_str(), target.c_str(), recipe.roads.size());
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  return failures == 0 ? 0 : 1;
}
