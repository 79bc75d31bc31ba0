#include "engine/platform/SurfaceInsets.h"

#include <algorithm>
#include <cmath>

namespace engine {

Screen::SafeArea SafeAreaOfSurface(double displayWidth, double displayHeight, const EdgeInsets& covered,
                                   const SurfacePlace& place, int pixelWidth, int pixelHeight) {
  const int w = std::max(0, pixelWidth), h = std::max(0, pixelHeight);
  if (place.width <= 0 || place.height <= 0) return {0, 0, w, h};
  // How deep each covered edge reaches into the surface, in display units.
  const auto over = [](double inset, double gap) { return std::isfinite(inset) ? std::max(0.0, inset - gap) : 0.0; };
  const double top = over(covered.top, place.top);
  const double bottom = over(covered.bottom, displayHeight - (place.top + place.height));
  const double left = over(covered.left, place.left);
  const double right = over(covered.right, displayWidth - (place.left + place.width));
  // To pixels, rounded outwards so no covered pixel is counted as clear.
  const double sx = w / place.width, sy = h / place.height;
  const auto px = [](double units, double scale, int limit) {
    return static_cast<int>(std::clamp(std::ceil(units * scale - 1e-6), 0.0, static_cast<double>(limit)));
  };
  const int x0 = px(left, sx, w), x1 = std::max(x0, w - px(right, sx, w));
  const int yBottom = px(bottom, sy, h), yTop = std::max(yBottom, h - px(top, sy, h));
  return {x0, yBottom, x1 - x0, yTop - yBottom};
}

}  // namespace engine
