// The picture over a fading trail of earlier frames.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

void ImageKernels::OverTrail(const Texture* src, Texture& dst, const Texture& trail, float fade) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch, trailScratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  const Color32* back = SourceAt(&trail, w, h, trailScratch);
  auto& out = dst.MutablePixels();
  if (!std::isfinite(fade)) fade = 0;
  const F4 fadeAlpha = F4::Set(1, 1, 1, std::clamp(fade, 0.0f, 1.0f));
  for (size_t i = 0; i < out.size(); ++i) out[i] = Over(F4::Load(in[i]), F4::Load(back[i]) * fadeAlpha).Store();
}

}  // namespace engine
