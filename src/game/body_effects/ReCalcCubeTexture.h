#pragma once
// Re-computes a box's texture coordinates from the object's scale, so that a
// texture tiles at a constant density (one repeat per unit) on stretched
// boxes instead of stretching with them. Runs once before the first frame.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Mesh;
}

namespace body_effects {

class ReCalcCubeTexture final : public engine::Behaviour {
 public:
  ReCalcCubeTexture() { _receivesFrameHooks = false; }

  void Calculate();
  // This object's own copy of its mesh (made on first ask), or null without a mesh renderer.
  engine::Mesh* GetMesh();
  // Writes the 24 box coordinates for the current scale into `uv` (resized to 24) and answers it.
  std::vector<engine::Vector2>& SetupUvMap(std::vector<engine::Vector2>& uv) const;
  // Back on the engine's shared box mesh when the scale is exactly 1.
  bool CheckForDefaultSize();
  engine::Vector3 currentScale() const { return _currentScale; }

 protected:
  void OnStart() override { Calculate(); }

 private:
  engine::Vector3 _currentScale{0, 0, 0};
  bool _ownMesh = false;
};

}  // namespace body_effects
