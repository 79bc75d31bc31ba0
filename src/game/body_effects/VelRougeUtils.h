#pragma once
// The dissolve blit: redraws a render texture from an albedo at a dissolve
// amount through the shared "VelDissolver" material, and the kernel behind that
// shader (value noise; texels below the threshold turn transparent, with a
// darkened colour for opaque materials, and a band above it glows in "_EdgeColor").

#include <memory>

namespace engine {
class Material;
class RenderTexture;
class Texture;
}  // namespace engine

namespace body_effects {

class VelRougeUtils {
 public:
  // `alpha` runs from 0.4 (most dissolved) to 1 (intact).
  static void Dissolver(engine::RenderTexture& rtx, const std::shared_ptr<engine::Texture>& albedo, float alpha);
  // Fills the target with transparent black.
  static void Clean(engine::RenderTexture& rtx);
  // The blit material, loaded from the resource "VelDissolver" on first use.
  static std::shared_ptr<engine::Material> blitMaterial();
  static void RegisterKernel();
};

}  // namespace body_effects
