// Another picture added on top.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::Add(const Texture* src, Texture& dst, const Texture& other, float keep) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch, otherScratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  const Color32* add = SourceAt(&other, w, h, otherScratch);
  auto& out = dst.MutablePixels();
  if (!std::isfinite(keep)) keep = 0;
  const F4 k = F4::Splat(keep);
  for (size_t i = 0; i < out.size(); ++i) {
    const F4 a = F4::Load(in[i]), b = F4::Load(add[i]) * k;
    Color32 c = (a + b).Store();
    c.a = std::max(in[i].a, F4::Set(0, 0, 0, b.a()).Store().a);
    out[i] = c;
  }
}

}  // namespace engine
