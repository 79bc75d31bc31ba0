#include <filesystem>
#include <nlohmann/json.hpp>

#include "LevelRecipe.h"
#include "engine/FileUtil.h"
#include "support/EngineFixture.h"

namespace {

class RoadMakerToolTest : public testing_support::EngineTest {};

TEST_F(RoadMakerToolTest, TheShippedLevelsAreWhatTheToolMakesOfTheirRecipes) {
  const std::string root = testing_support::AssetsDir() + "/..";
  int levels = 0;
  for (auto& entry : std::filesystem::directory_iterator(root + "/tools/roadmaker/levels")) {
    std::string text, error, made, shipped;
    ASSERT_TRUE(engine::ReadWholeFile(entry.path().string(), text));
    roadmaker::LevelRecipe recipe;
    ASSERT_TRUE(roadmaker::ReadRecipe(text, recipe, &error)) << error;
    ASSERT_TRUE(roadmaker::LayOutLevel(recipe, made, &error)) << entry.path() << ": " << error;
    ASSERT_TRUE(engine::ReadWholeFile(
        testing_support::AssetsDir() + "/Resources/Prefabs/Levels/" + recipe.name + ".json", shipped))
        << recipe.name;
    EXPECT_EQ(made, shipped) << recipe.name << " is stale: run tools/roadmaker/make_levels.sh";
    ++levels;
  }
  EXPECT_GE(levels, 6);
}

TEST_F(RoadMakerToolTest, CliffsRiseAndEverythingAfterThemToo) {
  roadmaker::LevelRecipe recipe{"Probe", {"Roads/Run30", "Roads/Cliff", "Roads/Gap", "Roads/End"}};
  std::string made, error;
  ASSERT_TRUE(roadmaker::LayOutLevel(recipe, made, &error)) << error;
  const auto j = nlohmann::json::parse(made);
  const auto& segs = j["children"][0]["children"];
  ASSERT_EQ(segs.size(), 4u);
  EXPECT_EQ(segs[0]["transform"]["position"], nlohmann::json::parse("[0.0, 0.0, 0.0]"));
  EXPECT_EQ(segs[1]["transform"]["position"], nlohmann::json::parse("[0.0, 6.0, 30.0]"));
  EXPECT_EQ(segs[2]["transform"]["position"], nlohmann::json::parse("[0.0, 6.0, 54.0]"));
  EXPECT_EQ(segs[3]["template"], "Prefabs/Levels/Segments/End");
  EXPECT_EQ(segs[3]["name"], "03_End");
}

TEST_F(RoadMakerToolTest, BadRecipesAreRefusedWithAReason) {
  roadmaker::LevelRecipe recipe;
  std::string error, made;
  EXPECT_FALSE(roadmaker::ReadRecipe("{\"name\": \"X\"}", recipe, &error));
  EXPECT_EQ(error, "a recipe needs a text \"name\" and a list \"roads\"");
  EXPECT_FALSE(roadmaker::ReadRecipe("{\"name\": \"X\", \"roads\": [1]}", recipe, &error));
  EXPECT_FALSE(roadmaker::ReadRecipe("{", recipe, &error));
  EXPECT_FALSE(roadmaker::ReadRecipe(R"({"name": "X", "roads": [], "aiSkill": 1.5})", recipe, &error));
  EXPECT_EQ(error, "\"aiSkill\" should be a number from 0 to 1");
  EXPECT_FALSE(roadmaker::ReadRecipe(R"({"name": "X", "roads": [], "aiSpeedScale": "fast"})", recipe, &error));
  EXPECT_FALSE(roadmaker::ReadRecipe(R"({"name": "X", "roads": [], "catchUp": -0.1})", recipe, &error));
  EXPECT_EQ(error, "\"catchUp\" should be a number from 0 to 1");
  EXPECT_FALSE(roadmaker::ReadRecipe(R"({"name": "X", "roads": [], "aiHeadStart": 12})", recipe, &error));
  EXPECT_EQ(error, "\"aiHeadStart\" should be a number from 0 to 9");
  // The level's balance reaches its template.
  ASSERT_TRUE(roadmaker::ReadRecipe(R"({"name": "X", "roads": ["Roads/End"], "aiSkill": 0.4, "aiSpeedScale": 0.9,
                                         "aiSpeedSpread": 0.03, "aiHeadStart": 3.5, "catchUp": 0.3,
                                         "catchUpFrom": 2, "catchUpRange": 15, "easeAhead": 0.05,
                                         "easeRange": 20, "paceRate": 0.3})",
                                    recipe, &error));
  ASSERT_TRUE(roadmaker::LayOutLevel(recipe, made, &error)) << error;
  const auto tuning = nlohmann::json::parse(made)["components"][0];
  EXPECT_EQ(tuning["type"], "LevelTuning");
  EXPECT_DOUBLE_EQ(tuning["aiSkill"].get<double>(), 0.4);
  EXPECT_DOUBLE_EQ(tuning["aiSpeedScale"].get<double>(), 0.9);
  const std::pair<const char*, double> pace[] = {{"aiSpeedSpread", 0.03}, {"aiHeadStart", 3.5}, {"catchUp", 0.3},
                                                 {"catchUpFrom", 2},      {"catchUpRange", 15}, {"easeAhead", 0.05},
                                                 {"easeRange", 20},       {"paceRate", 0.3}};
  for (auto [key, value] : pace) EXPECT_DOUBLE_EQ(tuning[key].get<double>(), value) << key;
  recipe = {"X", {"Roads/Run30", "Roads/NoSuchRoad"}};
  EXPECT_FALSE(roadmaker::LayOutLevel(recipe, made, &error));
  EXPECT_EQ(error, "road 'Roads/NoSuchRoad' was not found");
}

}  // namespace
