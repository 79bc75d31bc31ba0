// A cross-fade towards an overlay picture.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::Mix(const Texture* src, Texture& dst, const TextureTransform& overlay, float ratio) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  Mapped ov(overlay, w, h);
  if (!ov.ok || !std::isfinite(ratio)) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  const F4 rgbMask = F4::Set(1, 1, 1, 0), alphaOne = F4::Set(0, 0, 0, 1);
  for (int y = 0; y < h; ++y) {
    ov.Row(y);
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      const F4 o = ov.Sample(x);
      const float t = o.a() * ratio;
      out[i] = Lerp(F4::Load(in[i]), o * rgbMask + alphaOne, t).Store();
    }
  }
}

}  // namespace engine
