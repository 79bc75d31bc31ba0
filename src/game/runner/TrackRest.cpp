#include "game/runner/TrackRest.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Sleep.h"
#include "game/runner/Vavuvirarudo.h"

namespace runner {

namespace {
void ExtentOf(const engine::Transform& t, float& lo, float& hi) {
  const float z = t.position().z;
  lo = std::min(lo, z);
  hi = std::max(hi, z);
  for (const auto& child : t.children()) ExtentOf(child->transform(), lo, hi);
}
}  // namespace

void TrackRest::Apply(engine::SceneObject& level, const std::vector<engine::Ref<Vavuvirarudo>>& runners) {
  for (const auto& r : runners)
    if (Vavuvirarudo* v = r.Get(); v && !v->sceneObject().GetComponent<engine::SleepWatcher>())
      v->sceneObject().AddComponent<engine::SleepWatcher>();

  engine::Transform* road = level.transform().Find("Road");
  if (!road) road = &level.transform();
  std::vector<engine::SceneObject*> sections;
  for (const auto& child : road->children()) sections.push_back(child.get());
  // Laid end to end: a section reaches to where the next one starts.
  std::stable_sort(sections.begin(), sections.end(), [](engine::SceneObject* a, engine::SceneObject* b) {
    return a->transform().position().z < b->transform().position().z;
  });
  float ahead = kAheadUndrawn;
  if (engine::Engine::Current().drawsFrames())
    if (const engine::Camera* cam = engine::Camera::main()) ahead = std::max(ahead, cam->farClipPlane);
  for (size_t i = 0; i < sections.size(); ++i) {
    engine::SceneObject& s = *sections[i];
    float lo = INFINITY, hi = -INFINITY;
    ExtentOf(s.transform(), lo, hi);
    if (i + 1 < sections.size()) hi = std::max(hi, sections[i + 1]->transform().position().z);
    auto* region = s.GetComponent<engine::SleepRegion>();
    if (!region) region = s.AddComponent<engine::SleepRegion>();
    region->SetWakeBox({-INFINITY, -INFINITY, lo - ahead}, {INFINITY, INFINITY, hi + kBehind});
  }
}

}  // namespace runner
