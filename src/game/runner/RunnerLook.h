#pragma once
// What tells the runners apart at a glance: the torso of the runner's body in
// the runner's own colour, a soft blob shadow under every runner and, on the
// player's runner, a ring under the feet and an arrow above the head in the
// same colour. Settings: "tint" (colour), "marker" (bool).

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class Mesh;
class Texture;
class SkinnedMeshRenderer;
}  // namespace engine

namespace runner {

class RunnerLook final : public engine::Behaviour {
 public:
  // The name of the part whose material takes the tint: the torso stays on
  // every body, whatever parts come and go.
  static inline const char* const kTintedPart = "Human_Body";

  engine::Color tint{0.2f, 0.55f, 1.0f, 1.0f};
  bool marker = false;

  // The flat ring under the feet (in the XZ plane, facing +y).
  static std::shared_ptr<engine::Mesh> RingMesh(float inner, float outer, int segments);
  // A cone standing on its tip at the origin, its base `height` above it.
  static std::shared_ptr<engine::Mesh> ArrowMesh(float radius, float height, int segments);
  // A round dark patch, fully covering at the centre and clear at the rim.
  static std::shared_ptr<engine::Texture> BlobTexture(int size);

  // The torso renderer the tint went to (null until the body has its torso).
  engine::SkinnedMeshRenderer* tintedRenderer() const { return _tinted.Get(); }
  engine::Transform* arrow() const { return _arrow.Get(); }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  void ApplyTint();

  engine::Ref<engine::SkinnedMeshRenderer> _tinted;
  engine::Ref<engine::Transform> _arrow;
  float _bob = 0.0f;
  float _lift = 0.0f;  // the arrow's rise over a flyer, eased
};

}  // namespace runner
