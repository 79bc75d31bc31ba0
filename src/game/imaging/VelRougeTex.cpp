/*
 * Builds single-pixel textures and hands out one shared instance of each colour, while the Create
 * methods make a new texture per call.
 */
#include "game/imaging/VelRougeTex.h"

#include "engine/Texture.h"

namespace imaging {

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
  // A reference to the stored slot, so the assignment below is what keeps the texture.
  auto& tex = _texEmpty.get();
  if (!tex) tex = CreateEmptyTexture();
  return tex;
}

std::shared_ptr<engine::Texture> VelRougeTex::texWhite() {
  auto& tex = _texWhite.get();
  if (!tex) tex = CreateWhiteTexture();
  return tex;
}

}  // namespace imaging
