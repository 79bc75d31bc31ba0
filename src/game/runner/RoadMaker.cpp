/*
 * Loads road data and lays segments end to end. GenerateRoad makes two passes over lstRoads: the
 * first creates each segment at the running offset, the second lifts the cliffs. The second relies
 * on _lstRoadObj holding one entry per road, at the same index.
 */
#include "game/runner/RoadMaker.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace runner {

void RoadData::ReadSettings(engine::Settings& s) {
  s.Read("prefab", prefab);
  // The file's "type" names the asset type, so the segment kind is "roadType".
  s.Read("roadType", type, {"NONE", "RUN", "POOL", "CLIF", "END", "MAX"});
  s.Read("size", size);
}

void RoadMaker::ReadSettings(engine::Settings& s) {
  s.Read("lstRoads", lstRoads);
  s.Read("rootRoad", rootRoad);
}

void RoadMaker::GenerateRoad() {
  _lstRoadObj.clear();
  engine::Vector3 offset(0, 0, 0);
  engine::Transform* root = rootRoad.Get();
  for (size_t i = 0; i < lstRoads.size(); ++i) {
    const RoadData* road = lstRoads[i].get();
    engine::SceneObject* seg = nullptr;
    if (!road || !road->prefab) {
      // Keep the indices of the placed list in step with the road list.
      engine::Log::Error(fmt::format("RoadMaker: road {} has no segment template", i));
      seg = engine::SceneObject::Create("MissingRoad", root);
    } else {
      seg = engine::Instantiate(road->prefab, root);
      // If instantiation yields nothing, an empty object of the same name takes the segment's
      // place.
      if (!seg) seg = engine::SceneObject::Create(road->prefab->objectName(), root);
      seg->name = road->prefab->objectName();
    }
    seg->transform().SetLocalPosition(offset);
    _lstRoadObj.emplace_back(seg->transform());
    if (road) offset += road->size;
  }
  for (size_t i = 0; i < lstRoads.size(); ++i) {
    const RoadData* road = lstRoads[i].get();
    engine::Transform* t = _lstRoadObj[i].Get();
    // With the root at the origin, a cliff of size (0, 10, 30) chained at (0, 0, 50) moves up to y
    // 10, level with the next segment at (0, 10, 80).
    if (road && t && road->type == ROAD_TYPE::CLIF) t->SetPosition(t->position() + engine::Vector3(0, road->size.y, 0));
  }
}

}  // namespace runner
