#pragma once
// Answers about the build platform.

#include <cstdint>

namespace app {

// Fixed answers for the Android build the game is made for.
struct PlatformTool {
  static constexpr bool isAndroid = true;
  static constexpr bool isIOS = false;
  // Whether the screen has a notch strip, and its height in UI units.
  static constexpr bool hasBangs = false;
  static constexpr int32_t BANGS_HEIGHT = 60;
};

}  // namespace app
