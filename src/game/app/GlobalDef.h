#pragma once
// Process-wide shared settings with their defaults.

#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/ClassState.h"

namespace app {

// Mutable process-wide settings with their defaults; every engine starts them afresh.
struct GlobalDef {
  // Whether remote loaders sign requests for the cloud API gateway; start-up turns it off.
  static inline engine::ClassField<bool> useAliyun{false};
  // Height of the screen cutout in pixels.
  static inline engine::ClassField<int32_t> ScreenCutoutSize{0};
  // Picture id carried by a tapped notification; -1 for none.
  static inline engine::ClassField<int32_t> Picture4NtfyClick{-1};
  // Standard picture texture size and its tablet crop, in pixels.
  static inline engine::ClassField<glm::ivec2> SIZE_STAND_TEX{2000, 1440};
  static inline engine::ClassField<glm::ivec2> sizePadTex{1647, 1440};
  // Picture bounds used when clamping crop offsets.
  static inline engine::ClassField<int32_t> illuW{0};
  static inline engine::ClassField<int32_t> illuH{0};
};

}  // namespace app
