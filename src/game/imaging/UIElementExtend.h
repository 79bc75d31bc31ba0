#pragma once
// Colours of UI elements from packed 0xRRGGBB integers (alpha always full).

#include <cstdint>

#include "engine/Math.h"

namespace toolkit {
class UIImage;
class UIText;
class UIGraph;
class UILoader;
}  // namespace toolkit

namespace imaging {

class UIElementExtend {
 public:
  static constexpr int COLOR_MAX = 255;
  static engine::Color ToColor(int32_t rgb);
  static void SetColor(toolkit::UIImage* img, int32_t rgb);
  static void SetColor(toolkit::UIText* txt, int32_t rgb);
  // A graph's colour is its fill colour.
  static void SetColor(toolkit::UIGraph* graph, int32_t rgb);
  static void SetColor(toolkit::UILoader* loader, int32_t rgb);
};

}  // namespace imaging
