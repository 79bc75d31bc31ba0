#include "game/runner/LevelGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <random>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/runner/LevelTuning.h"
#include "game/runner/RoadMaker.h"

namespace runner {

namespace {

struct SectionRoads {
  const char* doorsA;
  const char* doorsB;
  const char* section;
};

// Every row of doors holds the part that suits the section right after it.
constexpr std::array<SectionRoads, 5> kSections = {{
    {"Roads/Doors_Run_A", "Roads/Doors_Run_B", "Roads/Run50"},
    {"Roads/Doors_Swim_A", "Roads/Doors_Swim_B", "Roads/Pool"},
    {"Roads/Doors_Climb_A", "Roads/Doors_Climb_B", "Roads/Cliff"},
    {"Roads/Doors_Fly_A", "Roads/Doors_Fly_B", "Roads/Gap"},
    {"Roads/Doors_Box_A", "Roads/Doors_Box_B", "Roads/Ring"},
}};

}  // namespace

GeneratedLevel LevelGenerator::Make(int n) {
  n = std::max(n, kFirstGenerated);
  const int step = n - kFirstGenerated;
  GeneratedLevel level;
  level.name = fmt::format("Level{:02}", n);
  // The ramp: one more row every eight levels up to seven, the AI a little
  // sharper and quicker each level up to a ceiling the right doors still beat.
  level.doorRows = std::min(3 + step / 8, 7);
  level.aiSkill = std::min(0.45f + 0.004f * static_cast<float>(step), 0.65f);
  level.aiSpeedScale = std::min(0.92f + 0.0005f * static_cast<float>(step), 0.94f);
  // The pack: as close as on the authored levels, the seed varying each runner's speed.
  level.aiSpeedSpread = 0.04f;
  level.aiHeadStart = 3.5f;
  level.pace.catchUp = 0.3f;
  level.pace.catchUpFrom = 2.0f;
  level.pace.catchUpRange = 15.0f;
  level.pace.easeAhead = 0.1f;
  level.pace.easeRange = 20.0f;
  level.pace.paceRate = 0.3f;
  // mt19937's sequence is fixed by the standard, so a number gives the same
  // level everywhere (the distributions are not, hence the plain modulo).
  std::mt19937 rng(static_cast<uint32_t>(n) * 2654435761u);
  level.roads = {"Roads/Start", "Roads/Run30"};
  int last = -1;
  for (int row = 0; row < level.doorRows; ++row) {
    int kind = static_cast<int>(rng() % kSections.size());
    // No section twice in a row, so every level mixes at least two kinds.
    while (kind == last) kind = static_cast<int>(rng() % kSections.size());
    const SectionRoads& s = kSections[static_cast<size_t>(kind)];
    level.roads.push_back(rng() % 2 ? s.doorsA : s.doorsB);
    level.roads.push_back(s.section);
    // A short run after each section: room to see the next row and to catch up.
    level.roads.push_back("Roads/Run30");
    last = kind;
  }
  level.roads.push_back("Roads/End");
  return level;
}

engine::SceneObject* LevelGenerator::Build(int n) {
  const GeneratedLevel level = Make(n);
  std::vector<std::shared_ptr<RoadData>> roads;
  for (const std::string& path : level.roads) {
    auto road = engine::Resources::Load<RoadData>(path);
    if (!road || !road->prefab) {
      engine::Log::Error(fmt::format("LevelGenerator: road '{}' of level {} cannot be loaded", path, n));
      return nullptr;
    }
    roads.push_back(std::move(road));
  }
  engine::SceneObject* root = engine::SceneObject::Create(level.name);
  engine::SceneObject* road = engine::SceneObject::Create("Road", &root->transform());
  auto* maker = road->AddComponent<RoadMaker>();
  maker->lstRoads = std::move(roads);
  maker->rootRoad = road->transform();
  maker->GenerateRoad();
  auto* tuning = root->AddComponent<LevelTuning>();
  tuning->aiSkill = level.aiSkill;
  tuning->aiSpeedScale = level.aiSpeedScale;
  tuning->aiSpeedSpread = level.aiSpeedSpread;
  tuning->aiHeadStart = level.aiHeadStart;
  tuning->pace = level.pace;
  return root;
}

}  // namespace runner
