#pragma once
// The show and hide transition of one body part, and the scene-wide
// generator that makes one for a part on its first show or hide.

#include <functional>
#include <memory>

namespace body {
class MergePartBase;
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
  using Generator = std::function<std::shared_ptr<IPartFader>(body::MergePartBase& part)>;
  // The installed generator; empty until a generator behaviour installs itself.
  // The last one installed wins. Process-wide; Reset() clears it (new engines, tests).
  static Generator GenFader;
  static void Reset() { GenFader = nullptr; }
};

}  // namespace body_effects
