// Displacement by a noise picture.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

namespace {

#if VAVU_IMAGE_SSE2
// The displacement's bilinear reads in fixed point. Each read takes a pair of
// neighbouring texels in one 8-byte load and the pair one row below in
// another; the four weights (in 1/16384, summing to exactly 16384) are packed
// two to a 32-bit lane, so one multiply-add per pair does a whole row of the blend.
struct Taps4 {
  alignas(16) int32_t offset[4];  // texel index of each read's top-left texel
  __m128i top, bottom;            // (left, right) weights of the upper and the lower pair
};

// Read positions (texel units, already clamped to the picture) of four pixels.
inline void Taps(__m128 fx, __m128 fy, int w, int h, Taps4& t) {
  // On the last column or row the pair starts one earlier and takes its second texel whole.
  __m128i ix = _mm_cvttps_epi32(fx), iy = _mm_cvttps_epi32(fy);
  const __m128i one = _mm_set1_epi32(1);
  ix = _mm_sub_epi32(ix, _mm_and_si128(_mm_cmpgt_epi32(ix, _mm_set1_epi32(w - 2)), one));
  iy = _mm_sub_epi32(iy, _mm_and_si128(_mm_cmpgt_epi32(iy, _mm_set1_epi32(h - 2)), one));
  const __m128 k = _mm_set1_ps(16384.0f);
  const __m128 tx = _mm_sub_ps(fx, _mm_cvtepi32_ps(ix)), ty = _mm_sub_ps(fy, _mm_cvtepi32_ps(iy));
  const __m128i w11 = _mm_cvtps_epi32(_mm_mul_ps(_mm_mul_ps(tx, ty), k));
  const __m128i w10 = _mm_sub_epi32(_mm_cvtps_epi32(_mm_mul_ps(tx, k)), w11);
  const __m128i w01 = _mm_sub_epi32(_mm_cvtps_epi32(_mm_mul_ps(ty, k)), w11);
  const __m128i w00 = _mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(16384), w11), _mm_add_epi32(w10, w01));
  const __m128i low = _mm_set1_epi32(0xffff);
  t.top = _mm_or_si128(_mm_and_si128(w00, low), _mm_slli_epi32(w10, 16));
  t.bottom = _mm_or_si128(_mm_and_si128(w01, low), _mm_slli_epi32(w11, 16));
  // y * w + x in one multiply-add of the 16-bit halves (the caller keeps sizes below 32768).
  const __m128i yx = _mm_or_si128(iy, _mm_slli_epi32(ix, 16));
  _mm_store_si128(reinterpret_cast<__m128i*>(t.offset), _mm_madd_epi16(yx, _mm_set1_epi32(w | 1 << 16)));
}

// A pair of texels as 16-bit channels interleaved (r0 r1 g0 g1 b0 b1 a0 a1).
inline __m128i PairAt(const Color32* p) {
  const __m128i c = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  return _mm_unpacklo_epi16(c, _mm_srli_si128(c, 8));
}

template <int K>
inline Color32 TapRead(const Color32* px, size_t w, const Taps4& t) {
  const Color32* p = px + t.offset[K];
  const __m128i top = _mm_madd_epi16(PairAt(p), _mm_shuffle_epi32(t.top, _MM_SHUFFLE(K, K, K, K)));
  const __m128i bottom = _mm_madd_epi16(PairAt(p + w), _mm_shuffle_epi32(t.bottom, _MM_SHUFFLE(K, K, K, K)));
  __m128i s = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(top, bottom), _mm_set1_epi32(8192)), 14);
  s = _mm_packs_epi32(s, s);
  const uint32_t bits = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
  return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 24)};
}

// Where each pixel of a row reads: x + (r * 2 - 1) * sx, y - (g * 2 - 1) * sy
// (v grows upwards, rows downwards), clamped to the picture.
// The noise comes as two of its rows already resampled to the target's width
// (red and green only), blended by `fy`.
struct DisplaceRow {
  const float *r0, *r1, *g0, *g1;
  __m128 fy, yv, sx, sy, maxX, maxY;
  void At(int x, __m128& fx, __m128& fy) const {
    const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f), zero = _mm_setzero_ps();
    const __m128 xv = _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), _mm_setr_ps(0, 1, 2, 3));
    const __m128 ra = _mm_loadu_ps(r0 + x), ga = _mm_loadu_ps(g0 + x);
    const __m128 r = _mm_add_ps(ra, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(r1 + x), ra), this->fy));
    const __m128 g = _mm_add_ps(ga, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(g1 + x), ga), this->fy));
    fx = _mm_min_ps(_mm_max_ps(_mm_add_ps(xv, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(r, two), one), sx)), zero), maxX);
    fy = _mm_min_ps(_mm_max_ps(_mm_sub_ps(yv, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(g, two), one), sy)), zero), maxY);
  }
};

// Pixels `from`..w-1 of a row, four at a time.
void DisplaceRowFrom(const Color32* in, int w, int h, const DisplaceRow& row, Color32* o, int from) {
  Taps4 t;
  const size_t ws = static_cast<size_t>(w);
  for (int x = from; x < w; x += 4) {
    __m128 fx, fy;
    row.At(x, fx, fy);
    Taps(fx, fy, w, h, t);
    o[x] = TapRead<0>(in, ws, t);
    // The last few pixels of a row whose width is not a multiple of four.
    if (x + 1 < w) o[x + 1] = TapRead<1>(in, ws, t);
    if (x + 2 < w) o[x + 2] = TapRead<2>(in, ws, t);
    if (x + 3 < w) o[x + 3] = TapRead<3>(in, ws, t);
  }
}

void DisplaceRowSse2(const Color32* in, int w, int h, const DisplaceRow& row, Color32* o) {
  DisplaceRowFrom(in, w, h, row, o, 0);
}

#if VAVU_IMAGE_AVX2
// Two texel pairs, one per 128-bit half, as interleaved 16-bit channels.
__attribute__((target("avx2"))) inline __m256i PairsAvx2(const Color32* a, const Color32* b) {
  const __m128i c = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  const __m256i v = _mm256_cvtepu8_epi16(c);
  return _mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8));
}

// Two reads per 256-bit register: each 128-bit half blends one pixel's taps.
__attribute__((target("avx2"))) inline __m128i TapReadsAvx2(const Color32* p0, const Color32* p1, size_t w, __m256i top,
                                                            __m256i bottom) {
  const __m256i s =
      _mm256_add_epi32(_mm256_madd_epi16(PairsAvx2(p0, p1), top), _mm256_madd_epi16(PairsAvx2(p0 + w, p1 + w), bottom));
  const __m256i q = _mm256_srai_epi32(_mm256_add_epi32(s, _mm256_set1_epi32(8192)), 14);
  return _mm_packs_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));  // both pixels, 16-bit
}

// Eight pixels at a time: the same positions and weights as Taps, in 256 bits.
__attribute__((target("avx2"))) void DisplaceRowAvx2(const Color32* in, int w, int h, const DisplaceRow& row,
                                                     Color32* o) {
  const size_t ws = static_cast<size_t>(w);
  const __m256 one = _mm256_set1_ps(1.0f), two = _mm256_set1_ps(2.0f), zero = _mm256_setzero_ps();
  const __m256 k = _mm256_set1_ps(16384.0f), steps = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 fyv = _mm256_set_m128(row.fy, row.fy), yv = _mm256_set_m128(row.yv, row.yv);
  const __m256 sx = _mm256_set_m128(row.sx, row.sx), sy = _mm256_set_m128(row.sy, row.sy);
  const __m256 maxX = _mm256_set_m128(row.maxX, row.maxX), maxY = _mm256_set_m128(row.maxY, row.maxY);
  const __m256i lastX = _mm256_set1_epi32(w - 2), lastY = _mm256_set1_epi32(h - 2), oneI = _mm256_set1_epi32(1);
  const __m256i low = _mm256_set1_epi32(0xffff), whole = _mm256_set1_epi32(16384);
  const __m256i rowStep = _mm256_set1_epi32(w | 1 << 16);
  const __m256i lanes[4] = {_mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
                            _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
  alignas(32) int32_t offset[8];
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m256 xv = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x)), steps);
    const __m256 ra = _mm256_loadu_ps(row.r0 + x), ga = _mm256_loadu_ps(row.g0 + x);
    const __m256 r = _mm256_add_ps(ra, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(row.r1 + x), ra), fyv));
    const __m256 g = _mm256_add_ps(ga, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(row.g1 + x), ga), fyv));
    const __m256 fx = _mm256_min_ps(
        _mm256_max_ps(_mm256_add_ps(xv, _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(r, two), one), sx)), zero), maxX);
    const __m256 fy = _mm256_min_ps(
        _mm256_max_ps(_mm256_sub_ps(yv, _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(g, two), one), sy)), zero), maxY);
    __m256i ix = _mm256_cvttps_epi32(fx), iy = _mm256_cvttps_epi32(fy);
    ix = _mm256_sub_epi32(ix, _mm256_and_si256(_mm256_cmpgt_epi32(ix, lastX), oneI));
    iy = _mm256_sub_epi32(iy, _mm256_and_si256(_mm256_cmpgt_epi32(iy, lastY), oneI));
    const __m256 tx = _mm256_sub_ps(fx, _mm256_cvtepi32_ps(ix)), ty = _mm256_sub_ps(fy, _mm256_cvtepi32_ps(iy));
    const __m256i w11 = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_mul_ps(tx, ty), k));
    const __m256i w10 = _mm256_sub_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(tx, k)), w11);
    const __m256i w01 = _mm256_sub_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(ty, k)), w11);
    const __m256i w00 = _mm256_sub_epi32(_mm256_sub_epi32(whole, w11), _mm256_add_epi32(w10, w01));
    const __m256i top = _mm256_or_si256(_mm256_and_si256(w00, low), _mm256_slli_epi32(w10, 16));
    const __m256i bottom = _mm256_or_si256(_mm256_and_si256(w01, low), _mm256_slli_epi32(w11, 16));
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset),
                       _mm256_madd_epi16(_mm256_or_si256(iy, _mm256_slli_epi32(ix, 16)), rowStep));
    __m128i px[4];
    for (int p = 0; p < 4; ++p)
      px[p] = TapReadsAvx2(in + offset[2 * p], in + offset[2 * p + 1], ws, _mm256_permutevar8x32_epi32(top, lanes[p]),
                           _mm256_permutevar8x32_epi32(bottom, lanes[p]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(px[0], px[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x + 4), _mm_packus_epi16(px[2], px[3]));
  }
  if (x < w) DisplaceRowFrom(in, w, h, row, o, x);
}
#endif
#endif

}  // namespace

void ImageKernels::Displace(const Texture* src, Texture& dst, const TextureTransform& noise, Vector2 noiseShift,
                            float strength) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  TextureTransform shifted = noise;
  shifted.offset += noiseShift;
  shifted.wrap = SampleWrap::Repeat;
  Mapped m(shifted, w, h);
  if (!m.ok || !std::isfinite(strength) || !std::isfinite(noiseShift.x) || !std::isfinite(noiseShift.y)) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  const float sx = strength * static_cast<float>(w), sy = strength * static_cast<float>(h);
#if VAVU_IMAGE_SSE2
  if (w >= 2 && h >= 2 && w < 32768 && h < 32768) {
#if VAVU_IMAGE_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    auto* const rowFn = avx2 ? DisplaceRowAvx2 : DisplaceRowSse2;
#else
    auto* const rowFn = DisplaceRowSse2;
#endif
    // The noise rows resampled to the target's width (red and green), each
    // once per call; all of them are kept while that stays within 4M floats,
    // else the two the current row reads. The extra entries let the vector
    // steps read past the row's end.
    const int th = shifted.texture->height();
    const size_t rowLen = static_cast<size_t>(w) + 8;
    const bool keepAll = static_cast<size_t>(th) * rowLen * 2 <= (size_t{1} << 22);
    thread_local std::vector<float> noiseRows;
    thread_local std::vector<int> noiseRowOf;  // texture row held by each slot, -1 when none
    noiseRows.resize(rowLen * 2 * static_cast<size_t>(keepAll ? th : 2));
    noiseRowOf.assign(static_cast<size_t>(keepAll ? th : 2), -1);
    auto noiseRow = [&](int ty, int slot) -> const float* {
      float* rg = noiseRows.data() + rowLen * 2 * static_cast<size_t>(slot);
      if (noiseRowOf[static_cast<size_t>(slot)] == ty) return rg;
      noiseRowOf[static_cast<size_t>(slot)] = ty;
      const Color32* texels = m.px + static_cast<size_t>(ty) * static_cast<size_t>(m.tw);
      for (int x = 0; x < w; ++x) {
        const size_t xs = static_cast<size_t>(x);
        const Color32 a = texels[m.ax.i0[xs]], b = texels[m.ax.i1[xs]];
        const float f = m.ax.f[xs] * (1.0f / 255.0f), k = 1.0f / 255.0f;
        rg[xs] = static_cast<float>(a.r) * k + static_cast<float>(b.r - a.r) * f;
        rg[rowLen + xs] = static_cast<float>(a.g) * k + static_cast<float>(b.g - a.g) * f;
      }
      std::fill(rg + w, rg + rowLen, 0.5f);
      std::fill(rg + rowLen + w, rg + 2 * rowLen, 0.5f);
      return rg;
    };
    DisplaceRow row{};
    row.sx = _mm_set1_ps(sx);
    row.sy = _mm_set1_ps(sy);
    row.maxX = _mm_set1_ps(static_cast<float>(w - 1));
    row.maxY = _mm_set1_ps(static_cast<float>(h - 1));
    for (int y = 0; y < h; ++y) {
      const size_t ys = static_cast<size_t>(y);
      const int ty0 = m.ay.i0[ys], ty1 = m.ay.i1[ys];
      const float* a = noiseRow(ty0, keepAll ? ty0 : 0);
      const float* b = noiseRow(ty1, keepAll ? ty1 : 1);
      row.r0 = a;
      row.g0 = a + rowLen;
      row.r1 = b;
      row.g1 = b + rowLen;
      row.fy = _mm_set1_ps(m.ay.f[ys]);
      row.yv = _mm_set1_ps(static_cast<float>(y));
      rowFn(in, w, h, row, out.data() + ys * static_cast<size_t>(w));
    }
    return;
  }
#endif
  for (int y = 0; y < h; ++y) {
    m.Row(y);
    for (int x = 0; x < w; ++x) {
      const F4 n = m.Sample(x);
      float nv[4];
      n.StoreF(nv);
      // v grows upwards, rows downwards.
      const float fx = static_cast<float>(x) + (nv[0] * 2.0f - 1.0f) * sx;
      const float fy = static_cast<float>(y) - (nv[1] * 2.0f - 1.0f) * sy;
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          SampleClamped(in, w, h, fx, fy).Store();
    }
  }
}

}  // namespace engine
