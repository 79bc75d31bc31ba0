#pragma once
// Stacks overlay textures onto a rendered object's main texture: the main
// texture is copied into a render texture, every layer is mixed in on top in
// list order, and the render texture becomes the material's main texture.
// Settings: "lstLayers" (resource paths of VelRougeBlendLayer assets, bottom
// first), "matTmp" (optional template material for the object).

#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Material;
class RenderTexture;
class Texture;
}  // namespace engine

namespace imaging {

// One overlay. Settings: "tex", "tilling", "offset", "alpha", "ratio".
class VelRougeBlendLayer final : public engine::Asset {
 public:
  std::shared_ptr<engine::Texture> tex;
  engine::Vector2 tilling{1, 1};
  engine::Vector2 offset{0, 0};
  float alpha = 1;
  float ratio = 1;  // the mix uses ratio * alpha
  void ReadSettings(engine::Settings& settings) override;
};

class VelMultiTexBlender final : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<VelRougeBlendLayer>> lstLayers;
  std::shared_ptr<engine::Material> matTmp;

  void InitMainTex();
  void BlendAllTex2Main();
  void Clean();
  // Re-composites after the layers were edited.
  void ValidateOverlayInfo() { BlendAllTex2Main(); }

  const std::shared_ptr<engine::Material>& baseMaterial() const { return _matBase; }
  const std::shared_ptr<engine::RenderTexture>& composite() const { return _rtDummy; }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override { InitMainTex(); }
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::Material> _matBase;
  std::shared_ptr<engine::RenderTexture> _rtDummy;
  std::shared_ptr<engine::Texture> _texMain;
};

}  // namespace imaging
