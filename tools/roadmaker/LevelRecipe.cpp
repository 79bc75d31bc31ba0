/*
 * Turns a JSON recipe, a name plus a list of road resource paths, into the JSON text of a level
 * template. ReadRecipe checks the text and fills a LevelRecipe; LayOutLevel then lets a temporary
 * RoadMaker place the roads and records where the pieces landed. Both return false with a message
 * in error, and their output counts only when they return true.
 */
#include "LevelRecipe.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/runner/RoadMaker.h"

namespace roadmaker {

using json = nlohmann::json;

bool ReadRecipe(const std::string& text, LevelRecipe& out, std::string& error) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    error = fmt::format("the recipe does not parse: {}", e.what());
    return false;
  }
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("roads") ||
      !j["roads"].is_array()) {
    error = "a recipe needs a text \"name\" and a list \"roads\"";
    return false;
  }
  out.name = j["name"].get<std::string>();
  out.roads.clear();
  for (auto& r : j["roads"]) {
    if (!r.is_string()) {
      error = "every entry of \"roads\" should be a resource path";
      return false;
    }
    out.roads.push_back(r.get<std::string>());
  }
  // Set before the loop, so a key the recipe omits gets its default and not a value left in out by
  // an earlier read.
  out.aiSkill = 0.6f;
  out.aiSpeedScale = 1.0f;
  for (auto [key, field] : {std::pair{"aiSkill", &out.aiSkill}, std::pair{"aiSpeedScale", &out.aiSpeedScale}}) {
    if (!j.contains(key)) continue;
    // The type test comes first because get would throw on a non-number. A value of 1.5 is refused
    // for aiSkill but accepted for aiSpeedScale.
    if (!j[key].is_number() || j[key].get<double>() < 0 ||
        (std::string(key) == "aiSkill" && j[key].get<double>() > 1)) {
      error = fmt::format("\"{}\" should be a number{}", key,
                          std::string(key) == "aiSkill" ? " from 0 to 1" : " of at least 0");
      return false;
    }
    *field = j[key].get<float>();
  }
  return true;
}

namespace {
// Positions are written rounded to a thousandth, so files stay readable and
// stable between runs.
json Rounded(const engine::Vector3& v) {
  auto r = [](float f) {
    const double x = std::round(static_cast<double>(f) * 1000.0) / 1000.0;
    // Rounding -0.0004 gives negative zero, which would be written as -0.0; this turns it into
    // plain zero.
    return x == 0.0 ? 0.0 : x;
  };
  return json::array({r(v.x), r(v.y), r(v.z)});
}
}  // namespace

bool LayOutLevel(const LevelRecipe& recipe, std::string& templateJson, std::string& error) {
  engine::SceneObject* root = engine::SceneObject::Create(recipe.name);
  auto* maker = root->AddComponent<runner::RoadMaker>();
  maker->rootRoad = root->transform();
  for (const auto& path : recipe.roads) {
    auto road = engine::Resources::Load<runner::RoadData>(path);
    if (!road || !road->prefab) {
      error = fmt::format("road '{}' {}", path, road ? "has no segment template (prefab)" : "was not found");
      engine::DestroyImmediate(root);
      return false;
    }
    maker->lstRoads.push_back(road);
  }
  maker->GenerateRoad();
  json segments = json::array();
  for (size_t i = 0; i < maker->placed().size(); ++i) {
    const engine::Transform* t = maker->placed()[i].Get();
    // Pairs by index, so placed() must follow the order of lstRoads.
    const auto& road = *maker->lstRoads[i];
    segments.push_back({{"template", road.prefab->resourcePath()},
                        {"name", fmt::format("{:02}_{}", i, t->sceneObject().name)},
                        {"transform", {{"position", Rounded(t->localPosition())}}}});
  }
  // The maker goes with root, so names and positions must be copied into segments first.
  engine::DestroyImmediate(root);
  // Rounding as double writes 0.6f as 0.6, not 0.6000000238.
  json level = {{"name", recipe.name},
                {"components", json::array({{{"type", "LevelTuning"},
                                             {"aiSkill", std::round(recipe.aiSkill * 1000.0) / 1000.0},
                                             {"aiSpeedScale", std::round(recipe.aiSpeedScale * 1000.0) / 1000.0}}})},
                {"children", json::array({{{"name", "Road"}, {"children", segments}}})}};
  templateJson = level.dump(1) + "\n";
  return true;
}

}  // namespace roadmaker
