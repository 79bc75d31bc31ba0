// Square mosaic tiles.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::Mosaic(const Texture* src, Texture& dst, float squareWidth, Vector2 designSize) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  if (!(squareWidth > 0) || !(designSize.x > 0) || !(designSize.y > 0) || !std::isfinite(squareWidth) ||
      !std::isfinite(designSize.x) || !std::isfinite(designSize.y)) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  // Each target column and row reads the column and row of its square's centre.
  auto centres = [&](int n, float design, bool vertical) {
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      if (vertical) t = 1.0f - t;
      const float d = t * design;
      float c = (std::floor(d / squareWidth) + 0.5f) * squareWidth / design;
      if (vertical) c = 1.0f - c;
      idx[static_cast<size_t>(i)] = std::clamp(static_cast<int>(std::floor(c * static_cast<float>(n))), 0, n - 1);
    }
    return idx;
  };
  const std::vector<int> cx = centres(w, designSize.x, false), cy = centres(h, designSize.y, true);
  for (int y = 0; y < h; ++y) {
    const Color32* row = in + static_cast<size_t>(cy[static_cast<size_t>(y)]) * static_cast<size_t>(w);
    Color32* o = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) o[x] = row[cx[static_cast<size_t>(x)]];
  }
}

}  // namespace engine
