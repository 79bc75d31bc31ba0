// Alpha cut by a mask picture.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::AlphaMask(const Texture* src, Texture& dst, const TextureTransform& mask, bool reverse) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  Mapped m(mask, w, h);
  for (int y = 0; y < h; ++y) {
    if (m.ok) m.Row(y, true);
    const Color32* src = in + static_cast<size_t>(y) * static_cast<size_t>(w);
    Color32* dstRow = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      float k = m.ok ? m.SampleAlpha(x) : 0.0f;
      if (reverse) k = 1.0f - k;
      Color32 c = src[x];
      // Not lround: a library call per pixel costs more than the rest of the loop.
      c.a = static_cast<uint8_t>(RoundToInt(static_cast<float>(c.a) * std::min(std::max(k, 0.0f), 1.0f)));
      dstRow[x] = c;
    }
  }
}

}  // namespace engine
