#pragma once
// Track authoring: road segments described by data, laid end to end under a
// root. Used by the level authoring tool; the running game never calls it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"

namespace runner {

enum class ROAD_TYPE : int32_t { NONE = 0, RUN = 1, POOL = 2, CLIF = 3, END = 4, MAX = 5 };

// One kind of track segment: its template, its kind and its extent (x, y and
// z are all added to the running offset of the next segment).
class RoadData final : public engine::Asset {
 public:
  std::shared_ptr<engine::Template> prefab;
  ROAD_TYPE type = ROAD_TYPE::NONE;
  engine::Vector3 size{0, 0, 0};

  void ReadSettings(engine::Settings& settings) override;
};

class RoadMaker final : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<RoadData>> lstRoads;
  engine::Ref<engine::Transform> rootRoad;

  // Places every segment of lstRoads under rootRoad at the sum of the sizes
  // before it; a cliff segment sits one own height above its chained place.
  // Earlier placed segments stay, so a second run places a second copy.
  void GenerateRoad();
  const std::vector<engine::Ref<engine::Transform>>& placed() const { return _lstRoadObj; }

  RoadMaker() { _receivesFrameHooks = false; }
  void ReadSettings(engine::Settings& settings) override;

 private:
  std::vector<engine::Ref<engine::Transform>> _lstRoadObj;
};

}  // namespace runner
