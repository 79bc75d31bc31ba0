#pragma once
// Shared 1 x 1 textures: transparent black and white, made on first request
// and kept for the session.

#include <memory>

namespace engine {
class Texture;
}

namespace imaging {

class VelRougeTex {
 public:
  static std::shared_ptr<engine::Texture> texEmpty();
  static std::shared_ptr<engine::Texture> texWhite();
  static std::shared_ptr<engine::Texture> CreateEmptyTexture();
  static std::shared_ptr<engine::Texture> CreateWhiteTexture();
};

}  // namespace imaging
