#pragma once
// The callback shape for a texture that has just been rendered.

#include <memory>

#include "game/app/Delegate.h"

namespace engine {
class Texture;
}

namespace imaging {

struct VelRougeDelegate {
  using calleeTex2Void = app::Delegate<void(std::shared_ptr<engine::Texture>)>;
};

}  // namespace imaging
