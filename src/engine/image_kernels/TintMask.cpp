// A masked tint.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

namespace {

// Every pixel's channels multiplied by `scale`, rounded and clamped to bytes
// (a NaN product gives 0).
void ScaleChannels(Color32* px, size_t n, const std::array<float, 4>& scale) {
  size_t i = 0;
#if VAVU_IMAGE_SSE2
  const __m128 k = _mm_loadu_ps(scale.data()), top = _mm_set1_ps(255.0f);
  const __m128i zero = _mm_setzero_si128();
  auto scaled = [&](__m128i c) {
    // maxps takes the second operand when the first is NaN.
    const __m128 f = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_cvtepi32_ps(c), k), _mm_setzero_ps()), top);
    return _mm_cvtps_epi32(f);
  };
  for (; i + 4 <= n; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(px + i);
    const __m128i v = _mm_loadu_si128(p);
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    const __m128i a = _mm_packs_epi32(scaled(_mm_unpacklo_epi16(lo, zero)), scaled(_mm_unpackhi_epi16(lo, zero)));
    const __m128i b = _mm_packs_epi32(scaled(_mm_unpacklo_epi16(hi, zero)), scaled(_mm_unpackhi_epi16(hi, zero)));
    _mm_storeu_si128(p, _mm_packus_epi16(a, b));
  }
#endif
  auto one = [](uint8_t c, float k) {
    const float f = static_cast<float>(c) * k;
    return static_cast<uint8_t>(RoundToInt(f > 0.0f ? std::min(f, 255.0f) : 0.0f));
  };
  for (; i < n; ++i)
    px[i] = {one(px[i].r, scale[0]), one(px[i].g, scale[1]), one(px[i].b, scale[2]), one(px[i].a, scale[3])};
}

}  // namespace

void ImageKernels::TintMask(const Texture* src, Texture& dst, const TextureTransform& mask, bool reverse,
                            const TextureTransform& tintTex, const Color& tint, float tintRatio) {
  AlphaMask(src, dst, mask, reverse);
  const int w = dst.width(), h = dst.height();
  auto& out = dst.MutablePixels();
  Mapped t(tintTex, w, h);
  if (!t.ok) {
    // Only the colour's tint: each channel scaled by c + (c * tint - c) * tint alpha.
    const float a = tint.a;
    ScaleChannels(out.data(), out.size(), {1 + (tint.r - 1) * a, 1 + (tint.g - 1) * a, 1 + (tint.b - 1) * a, 1});
    return;
  }
  if (!std::isfinite(tintRatio)) tintRatio = 0;
  const F4 tintRgb = F4::Set(tint.r, tint.g, tint.b, 1);
  const F4 rgbMask = F4::Set(1, 1, 1, 0), alphaMask = F4::Set(0, 0, 0, 1);
  for (int y = 0; y < h; ++y) {
    if (t.ok) t.Row(y);
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      const F4 c = F4::Load(out[i]);
      F4 r = Lerp(c, c * tintRgb, tint.a);
      if (t.ok) {
        const F4 s = t.Sample(x);
        r = Lerp(r, s * rgbMask + c * alphaMask, s.a() * tintRatio);
      }
      out[i] = r.Store();
    }
  }
}

}  // namespace engine
