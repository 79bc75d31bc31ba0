// A repeated stamp over the picture.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::Stamp(const Texture* src, Texture& dst, const Texture& mark, Vector2 repeat, float opacity) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  Mapped m({&mark, repeat, {0, 0}, SampleWrap::Repeat}, w, h);
  if (!m.ok || !std::isfinite(opacity)) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  const F4 fade = F4::Set(1, 1, 1, std::clamp(opacity, 0.0f, 1.0f));
  for (int y = 0; y < h; ++y) {
    m.Row(y);
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      out[i] = Over(m.Sample(x) * fade, F4::Load(in[i])).Store();
    }
  }
}

}  // namespace engine
