#pragma once
// Lays an overlay texture over a render texture through the mixing material
// "Materials/TexMixer" (scale, offset and strength of the overlay).

#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {
class Material;
class RenderTexture;
class Texture;
}  // namespace engine

namespace imaging {

class VelRougeBliter {
 public:
  static void TexMixer(engine::RenderTexture& rtexTgt, const std::shared_ptr<engine::Texture>& texOverlayer,
                       engine::Vector2 offset, engine::Vector2 tilling, float ratio);
  // Fills an empty slot with the material at `path` (left empty when it cannot be loaded).
  static void InitMat(std::shared_ptr<engine::Material>& slot, const std::string& path);
};

}  // namespace imaging
