// A print on fabric: the picture multiplied by the fabric and a tint.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::FabricPrint(const Texture* src, Texture& dst, const TextureTransform& fabric, const Color& tint) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  Mapped f(fabric, w, h);
  const F4 tintRgb = F4::Set(tint.r, tint.g, tint.b, 1);
  const F4 rgbMask = F4::Set(1, 1, 1, 0), alphaOne = F4::Set(0, 0, 0, 1);
  for (int y = 0; y < h; ++y) {
    if (f.ok) f.Row(y);
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      const F4 c = F4::Load(in[i]);
      if (!f.ok) {
        out[i] = Lerp(c, c * tintRgb, tint.a).Store();
        continue;
      }
      const F4 s = f.Sample(x);
      // The weave darkens or colours the picture; alpha stays the picture's.
      const F4 print = (s * tintRgb) * rgbMask + alphaOne;
      out[i] = Lerp(c, c * print, s.a() * tint.a).Store();
    }
  }
}

}  // namespace engine
