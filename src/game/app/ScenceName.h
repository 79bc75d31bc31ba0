#pragma once
// Names of the two scenes: the boot scene and the game scene.

#include <string>

namespace app {

struct ScenceName {
  static inline const std::string Preload{"Preload"};
  static inline const std::string Game{"DezeduzuRedeze"};
};

}  // namespace app
