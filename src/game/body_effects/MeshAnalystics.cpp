/*
 * Runs the combiner on renderers referenced by the scene and keeps it, so that its mesh can be put
 * back later. CombineMesh has to succeed once before Recover has any effect.
 */
#include "game/body_effects/MeshAnalystics.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/SkinnedMeshRenderer.h"

namespace body_effects {

void MeshAnalystics::ReadSettings(engine::Settings& settings) {
  Behaviour::ReadSettings(settings);
  settings.Read("baseRender", baseRender);
  settings.Read("lstSubmesh4Combine", lstSubmesh4Combine);
}

bool MeshAnalystics::CombineMesh() {
  auto* own = sceneObject().GetComponent<engine::SkinnedMeshRenderer>();
  engine::SkinnedMeshRenderer* base = baseRender.Get();
  try {
    // A missing base reference is passed on as a null mesh, so the combiner's own check reports
    // it.
    auto combiner = std::make_unique<CharMeshCombiner>(own, base ? base->sharedMesh : nullptr);
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    meshes.reserve(lstSubmesh4Combine.size());
    // Empty references stay in the list as null, which the combiner skips.
    for (const auto& r : lstSubmesh4Combine) meshes.push_back(r ? r->sharedMesh : nullptr);
    combiner->CombineMesh(meshes);
    // Stored only after success, so a failed attempt keeps the earlier combiner.
    _combiner = std::move(combiner);
    return true;
  } catch (const InvalidArgument& e) {
    // A scene without its renderers is content trouble, not a reason to stop the game.
    engine::Log::Warning(std::string("@MeshAnalystics ") + e.what());
    return false;
  }
}

void MeshAnalystics::Recover() {
  auto* own = sceneObject().GetComponent<engine::SkinnedMeshRenderer>();
  if (own && _combiner) own->sharedMesh = _combiner->Mesh();
}

}  // namespace body_effects
