#include "game/imaging/VelRougeTex.h"

#include "engine/Context.h"
#include "engine/Texture.h"

namespace imaging {

namespace {
// The shared blank and white textures, made on first use.
struct VelRougeTexState {
  std::shared_ptr<engine::Texture> texEmpty;
  std::shared_ptr<engine::Texture> texWhite;
};
VelRougeTexState& S() { return engine::Context::Current().Get<VelRougeTexState>(); }
}  // namespace

std::shared_ptr<engine::Texture> VelRougeTex::CreateEmptyTexture() {
  auto tex = std::make_shared<engine::Texture>(1, 1, engine::Color32{0, 0, 0, 0});
  tex->Apply();
  return tex;
}

std::shared_ptr<engine::Texture> VelRougeTex::CreateWhiteTexture() {
  auto tex = std::make_shared<engine::Texture>(1, 1, engine::Color32{255, 255, 255, 255});
  tex->Apply();
  return tex;
}

std::shared_ptr<engine::Texture> VelRougeTex::texEmpty() {
  auto& tex = S().texEmpty;
  if (!tex) tex = CreateEmptyTexture();
  return tex;
}

std::shared_ptr<engine::Texture> VelRougeTex::texWhite() {
  auto& tex = S().texWhite;
  if (!tex) tex = CreateWhiteTexture();
  return tex;
}

}  // namespace imaging
