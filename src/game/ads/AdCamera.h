#pragma once
// Supplies the camera used to place native ads: the behaviour records its
// own camera when created.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
}

namespace Ad {

class AdCamera final : public engine::Behaviour {
 public:
  static engine::Camera* FetchMainCamera();
  // The screen position of a world position; the input itself without a camera.
  static engine::Vector3 CvtPos2Screen(const engine::Vector3& pos);

 protected:
  void OnCreate() override;
};

}  // namespace Ad
