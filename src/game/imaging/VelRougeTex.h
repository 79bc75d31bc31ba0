#pragma once
// Shared 1 x 1 textures: transparent black and white, made on first request
// and kept for the session.

#include <memory>

#include "engine/ClassState.h"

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

 private:
  static inline engine::ClassField<std::shared_ptr<engine::Texture>> _texEmpty;
  static inline engine::ClassField<std::shared_ptr<engine::Texture>> _texWhite;
};

}  // namespace imaging
