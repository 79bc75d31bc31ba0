#pragma once
// Process-wide shared settings with their defaults.

#include <cstdint>
#include <glm/vec2.hpp>

namespace app {

// Mutable shared settings with their defaults, kept in the engine's context:
// every engine starts them afresh.
struct GlobalDef {
  // Whether remote loaders sign requests for the cloud API gateway; start-up turns it off.
  static bool& useAliyun();
  // Height of the screen cutout in pixels.
  static int32_t& ScreenCutoutSize();
  // Picture id carried by a tapped notification; -1 for none.
  static int32_t& Picture4NtfyClick();
  // Standard picture texture size and its tablet crop, in pixels.
  static glm::ivec2& SIZE_STAND_TEX();
  static glm::ivec2& sizePadTex();
  // Picture bounds used when clamping crop offsets.
  static int32_t& illuW();
  static int32_t& illuH();
};

}  // namespace app
