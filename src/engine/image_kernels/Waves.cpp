// Wavy rows and columns.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::Waves(const Texture* src, Texture& dst, float phase, float strength) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  if (!std::isfinite(phase) || !std::isfinite(strength)) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  phase -= std::floor(phase);
  constexpr float kTurn = 2.0f * Math::PI;
  // The sideways push of a row depends only on the row, the vertical one only on the column.
  std::vector<float> rowShift(static_cast<size_t>(h)), colShift(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y)
    rowShift[static_cast<size_t>(y)] =
        std::sin(kTurn * ((static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 3.0f + phase)) * strength *
        static_cast<float>(w);
  for (int x = 0; x < w; ++x)
    colShift[static_cast<size_t>(x)] =
        std::cos(kTurn * ((static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.0f + phase)) * strength *
        static_cast<float>(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          SampleClamped(in, w, h, static_cast<float>(x) + rowShift[static_cast<size_t>(y)],
                        static_cast<float>(y) + colShift[static_cast<size_t>(x)])
              .Store();
}

}  // namespace engine
