#pragma once
// Drives the mesh combiner from a scene: the shared mesh of `baseRender` plus
// the shared meshes of `lstSubmesh4Combine`, in order, become one mesh on this
// object's skinned-mesh renderer. Settings: "baseRender" and
// "lstSubmesh4Combine" (references to skinned-mesh renderers).

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "game/body_effects/CharMeshCombiner.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace body_effects {

class MeshAnalystics final : public engine::Behaviour {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> baseRender;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> lstSubmesh4Combine;

  // False (with a warning) when this object has no skinned-mesh renderer or the base has no mesh.
  bool CombineMesh();
  // Puts the combined mesh back on this object's renderer.
  void Recover();
  const CharMeshCombiner* combiner() const { return _combiner.get(); }

  void ReadSettings(engine::Settings& settings) override;

 private:
  std::unique_ptr<CharMeshCombiner> _combiner;
};

}  // namespace body_effects
