#pragma once
// The show and hide transition of one body part, and the scene-wide
// generator that makes one for a part on its first show or hide.

#include <functional>
#include <memory>

namespace engine {
class Component;
}

namespace body_effects {

class IPartFader {
 public:
  virtual ~IPartFader() = default;
  virtual void OnFadeIn() = 0;
  // `onCompete` (may be empty) is called once the part may be deactivated.
  virtual void OnFadeOut(std::function<void()> onCompete) = 0;
};

class PartFaderUtils {
 public:
  // `part` is the body part's behaviour; faders work on its object.
  using Generator = std::function<std::shared_ptr<IPartFader>(engine::Component& part)>;
  // The session's installed generator; empty until a generator behaviour
  // installs itself. The last one installed wins.
  static Generator& GenFader();
};

}  // namespace body_effects
