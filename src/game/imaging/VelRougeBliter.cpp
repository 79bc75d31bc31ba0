#include "game/imaging/VelRougeBliter.h"

#include "engine/Context.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "game/imaging/VelMatFilterPath.h"

namespace imaging {

namespace {
// The mixing material, made on first use.
struct VelRougeBliterState {
  std::shared_ptr<engine::Material> matMixer;
};
VelRougeBliterState& S() { return engine::Context::Current().Get<VelRougeBliterState>(); }
}  // namespace

void VelRougeBliter::InitMat(std::shared_ptr<engine::Material>& slot, const std::string& path) {
  if (!slot) slot = engine::Resources::Load<engine::Material>(path);
}

void VelRougeBliter::TexMixer(engine::RenderTexture& rtexTgt, const std::shared_ptr<engine::Texture>& texOverlayer,
                              engine::Vector2 offset, engine::Vector2 tilling, float ratio) {
  auto& mixer = S().matMixer;
  if (!mixer) {
    // A copy of its own: the loaded material is shared with every filter made from it,
    // and the overlay set here must not show up in them.
    std::shared_ptr<engine::Material> loaded;
    InitMat(loaded, VelMatFilterPath::TEX_MIX_MAT);
    if (loaded) mixer = engine::Material::Copy(*loaded);
  }
  if (!mixer) return;
  mixer->SetTexture("_OverlayTex", texOverlayer);
  mixer->SetTextureOffset("_OverlayTex", offset);
  mixer->SetTextureScale("_OverlayTex", tilling);
  mixer->SetFloat("_ratio", ratio);
  auto tmp = engine::RenderTexture::GetTemporary(rtexTgt.width(), rtexTgt.height(), rtexTgt.depth(), rtexTgt.format());
  engine::Graphics::Blit(&rtexTgt, tmp.get(), *mixer);
  engine::Graphics::Blit(tmp.get(), &rtexTgt);
  engine::RenderTexture::ReleaseTemporary(tmp);
}

}  // namespace imaging
