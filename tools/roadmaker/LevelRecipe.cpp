#include "LevelRecipe.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/runner/RoadMaker.h"

namespace roadmaker {

using json = nlohmann::json;

bool ReadRecipe(const std::string& text, LevelRecipe& out, std::string* why) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    if (why) *why = fmt::format("the recipe does not parse: {}", e.what());
    return false;
  }
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("roads") ||
      !j["roads"].is_array()) {
    if (why) *why = "a recipe needs a text \"name\" and a list \"roads\"";
    return false;
  }
  out.name = j["name"].get<std::string>();
  out.roads.clear();
  for (auto& r : j["roads"]) {
    if (!r.is_string()) {
      if (why) *why = "every entry of \"roads\" should be a resource path";
      return false;
    }
    out.roads.push_back(r.get<std::string>());
  }
  out = LevelRecipe{out.name, out.roads};
  // Every tuning key, with the largest value it may take (all are at least 0).
  const struct {
    const char* key;
    float* field;
    float most;
  } keys[] = {{"aiSkill", &out.aiSkill, 1},
              {"aiSpeedScale", &out.aiSpeedScale, INFINITY},
              {"aiSpeedSpread", &out.aiSpeedSpread, 0.5f},
              {"aiHeadStart", &out.aiHeadStart, 9},
              {"catchUp", &out.pace.catchUp, 1},
              {"catchUpFrom", &out.pace.catchUpFrom, INFINITY},
              {"catchUpRange", &out.pace.catchUpRange, INFINITY},
              {"easeAhead", &out.pace.easeAhead, 0.5f},
              {"easeRange", &out.pace.easeRange, INFINITY},
              {"paceRate", &out.pace.paceRate, INFINITY}};
  for (const auto& [key, field, most] : keys) {
    if (!j.contains(key)) continue;
    if (!j[key].is_number() || j[key].get<double>() < 0 || j[key].get<double>() > most) {
      if (why)
        *why = std::isinf(most) ? fmt::format("\"{}\" should be a number of at least 0", key)
                                : fmt::format("\"{}\" should be a number from 0 to {}", key, most);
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

bool LayOutLevel(const LevelRecipe& recipe, std::string& templateJson, std::string* why) {
  engine::SceneObject* root = engine::SceneObject::Create(recipe.name);
  auto* maker = root->AddComponent<runner::RoadMaker>();
  maker->rootRoad = root->transform();
  for (const auto& path : recipe.roads) {
    auto road = engine::Resources::Load<runner::RoadData>(path);
    if (!road || !road->prefab) {
      if (why) *why = fmt::format("road '{}' {}", path, road ? "has no segment template (prefab)" : "was not found");
      engine::DestroyImmediate(root);
      return false;
    }
    maker->lstRoads.push_back(road);
  }
  maker->GenerateRoad();
  json segments = json::array();
  for (size_t i = 0; i < maker->placed().size(); ++i) {
    const engine::Transform* t = maker->placed()[i].Get();
    const auto& road = *maker->lstRoads[i];
    segments.push_back({{"template", road.prefab->resourcePath()},
                        {"name", fmt::format("{:02}_{}", i, t->sceneObject().name)},
                        {"transform", {{"position", Rounded(t->localPosition())}}}});
  }
  engine::DestroyImmediate(root);
  auto r3 = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0; };
  const json tuning = {{"type", "LevelTuning"},
                       {"aiSkill", r3(recipe.aiSkill)},
                       {"aiSpeedScale", r3(recipe.aiSpeedScale)},
                       {"aiSpeedSpread", r3(recipe.aiSpeedSpread)},
                       {"aiHeadStart", r3(recipe.aiHeadStart)},
                       {"catchUp", r3(recipe.pace.catchUp)},
                       {"catchUpFrom", r3(recipe.pace.catchUpFrom)},
                       {"catchUpRange", r3(recipe.pace.catchUpRange)},
                       {"easeAhead", r3(recipe.pace.easeAhead)},
                       {"easeRange", r3(recipe.pace.easeRange)},
                       {"paceRate", r3(recipe.pace.paceRate)}};
  json level = {{"name", recipe.name},
                {"components", json::array({tuning})},
                {"children", json::array({{{"name", "Road"}, {"children", segments}}})}};
  templateJson = level.dump(1) + "\n";
  return true;
}

}  // namespace roadmaker
