#pragma once
// What the image kernels share: four-float pixel arithmetic (SSE2 where the
// build has it), sources stretched to the target, and bilinear reads through a
// texture transform. Internal to the kernels' files.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ImageKernels.h"
#include "engine/Texture.h"

#if defined(__SSE2__) && !defined(VAVU_PORTABLE)
#include <emmintrin.h>
#define VAVU_IMAGE_SSE2 1
#if defined(__GNUC__) && defined(__x86_64__)
// Wider paths compiled for AVX2 alone and chosen at run time.
#include <immintrin.h>
#define VAVU_IMAGE_AVX2 1
#endif
#endif

namespace engine::image_kernels {

// --- four floats at once -------------------------------------------------------------

#if VAVU_IMAGE_SSE2
struct F4 {
  __m128 v;
  static F4 Splat(float f) { return {_mm_set1_ps(f)}; }
  static F4 Set(float r, float g, float b, float a) { return {_mm_setr_ps(r, g, b, a)}; }
  static F4 Load(const Color32& c) {
    const uint32_t bits = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
                          static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.a) << 24;
    const __m128i zero = _mm_setzero_si128();
    __m128i i = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bits)), zero);
    i = _mm_unpacklo_epi16(i, zero);
    return {_mm_mul_ps(_mm_cvtepi32_ps(i), _mm_set1_ps(1.0f / 255.0f))};
  }
  static F4 LoadF(const float* p) { return {_mm_loadu_ps(p)}; }
  void StoreF(float* p) const { _mm_storeu_ps(p, v); }
  // Clamped to 0..1 and rounded to bytes.
  Color32 Store() const {
    __m128 c = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    c = _mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    __m128i i = _mm_cvttps_epi32(c);
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    const uint32_t bits = static_cast<uint32_t>(_mm_cvtsi128_si32(i));
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 24)};
  }
  float a() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))); }
  F4 operator+(F4 o) const { return {_mm_add_ps(v, o.v)}; }
  F4 operator-(F4 o) const { return {_mm_sub_ps(v, o.v)}; }
  F4 operator*(F4 o) const { return {_mm_mul_ps(v, o.v)}; }
  F4 operator*(float f) const { return {_mm_mul_ps(v, _mm_set1_ps(f))}; }
  static F4 Min(F4 a, F4 b) { return {_mm_min_ps(a.v, b.v)}; }
  static F4 Max(F4 a, F4 b) { return {_mm_max_ps(a.v, b.v)}; }
};
#else
struct F4 {
  float c[4];
  static F4 Splat(float f) { return {{f, f, f, f}}; }
  static F4 Set(float r, float g, float b, float a) { return {{r, g, b, a}}; }
  static F4 Load(const Color32& p) {
    const float k = 1.0f / 255.0f;
    return {{static_cast<float>(p.r) * k, static_cast<float>(p.g) * k, static_cast<float>(p.b) * k,
             static_cast<float>(p.a) * k}};
  }
  static F4 LoadF(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
  void StoreF(float* p) const { std::memcpy(p, c, sizeof c); }
  Color32 Store() const {
    auto b = [](float f) {
      f = std::min(std::max(f, 0.0f), 1.0f);
      return static_cast<uint8_t>(static_cast<int>(f * 255.0f + 0.5f));
    };
    return {b(c[0]), b(c[1]), b(c[2]), b(c[3])};
  }
  float a() const { return c[3]; }
  F4 operator+(F4 o) const { return {{c[0] + o.c[0], c[1] + o.c[1], c[2] + o.c[2], c[3] + o.c[3]}}; }
  F4 operator-(F4 o) const { return {{c[0] - o.c[0], c[1] - o.c[1], c[2] - o.c[2], c[3] - o.c[3]}}; }
  F4 operator*(F4 o) const { return {{c[0] * o.c[0], c[1] * o.c[1], c[2] * o.c[2], c[3] * o.c[3]}}; }
  F4 operator*(float f) const { return {{c[0] * f, c[1] * f, c[2] * f, c[3] * f}}; }
  static F4 Min(F4 a, F4 b) {
    return {{std::min(a.c[0], b.c[0]), std::min(a.c[1], b.c[1]), std::min(a.c[2], b.c[2]), std::min(a.c[3], b.c[3])}};
  }
  static F4 Max(F4 a, F4 b) {
    return {{std::max(a.c[0], b.c[0]), std::max(a.c[1], b.c[1]), std::max(a.c[2], b.c[2]), std::max(a.c[3], b.c[3])}};
  }
};
#endif

inline F4 Lerp(F4 a, F4 b, float t) { return a + (b - a) * t; }

// Rounds to the nearest integer (ties to even) without a library call.
inline int RoundToInt(float f) {
#if VAVU_IMAGE_SSE2
  return _mm_cvtss_si32(_mm_set_ss(f));
#else
  return static_cast<int>(std::lrint(f));
#endif
}

// --- sources ---------------------------------------------------------------------------

// The source's pixels at the target's size: the source itself when it fits,
// else a stretched copy in `scratch` (transparent when there is no source).
inline const Color32* SourceAt(const Texture* src, int w, int h, std::vector<Color32>& scratch) {
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (src && src->width() == w && src->height() == h) return src->pixels().data();
  scratch.assign(n, Color32{0, 0, 0, 0});
  if (!src || src->width() == 0 || src->height() == 0) return scratch.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      scratch[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          ToColor32(src->Sample((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                (static_cast<float>(y) + 0.5f) / static_cast<float>(h)));
  return scratch.data();
}

// Bilinear taps along one axis of an affine mapping: for target index i the
// two texel indices (-1 = outside, reads as transparent) and the weight of the second.
struct Axis {
  std::vector<int> i0, i1;
  std::vector<float> f;
};

inline int WrapIndex(int i, int n, SampleWrap wrap) {
  switch (wrap) {
    case SampleWrap::Repeat:
      return ((i % n) + n) % n;
    case SampleWrap::Clamp:
      return std::clamp(i, 0, n - 1);
    case SampleWrap::Border:
      return i < 0 || i >= n ? -1 : i;
  }
  return -1;
}

// `vertical` axes run over rows stored top first while v grows upwards.
inline Axis BuildAxis(int targetN, float scale, float offset, int texN, SampleWrap wrap, bool vertical) {
  Axis a;
  a.i0.resize(static_cast<size_t>(targetN));
  a.i1.resize(static_cast<size_t>(targetN));
  a.f.resize(static_cast<size_t>(targetN));
  for (int i = 0; i < targetN; ++i) {
    float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(targetN);
    if (vertical) t = 1.0f - t;
    float c = t * scale + offset;
    if (!std::isfinite(c)) c = 0;
    if (wrap == SampleWrap::Repeat) c -= std::floor(c);
    if (wrap == SampleWrap::Clamp) c = std::clamp(c, 0.0f, 1.0f);
    if (vertical) c = 1.0f - c;
    const float fx = c * static_cast<float>(texN) - 0.5f;
    const float fl = std::floor(fx);
    const int k = static_cast<int>(std::clamp(fl, -2.0f, static_cast<float>(texN) + 1.0f));
    a.i0[static_cast<size_t>(i)] = WrapIndex(k, texN, wrap);
    a.i1[static_cast<size_t>(i)] = WrapIndex(k + 1, texN, wrap);
    a.f[static_cast<size_t>(i)] = fx - fl;
  }
  return a;
}

// A texture read through an affine mapping onto a w x h target. The mapping
// is separable, so each target row first blends the two texture rows it
// reads (Row), and each pixel then blends two texels of that line.
struct Mapped {
  const Color32* px = nullptr;
  int tw = 0;
  Axis ax, ay;
  bool ok = false;
  std::vector<float> line;   // (tw + 1) x rgba; the extra texel is the transparent border
  std::vector<float> alpha;  // (tw + 1) alphas, for Row(y, true)

  Mapped(const TextureTransform& t, int w, int h) {
    if (!t.texture || t.texture->width() == 0 || t.texture->height() == 0) return;
    px = t.texture->pixels().data();
    tw = t.texture->width();
    ax = BuildAxis(w, t.scale.x, t.offset.x, tw, t.wrap, false);
    ay = BuildAxis(h, t.scale.y, t.offset.y, t.texture->height(), t.wrap, true);
    // Outside texels point at the border entry.
    for (auto* v : {&ax.i0, &ax.i1})
      for (int& i : *v)
        if (i < 0) i = tw;
    ok = true;
  }
  // Prepares target row y; `alphaOnly` fills only the alphas.
  void Row(int y, bool alphaOnly = false) {
    const size_t ys = static_cast<size_t>(y);
    const int y0 = ay.i0[ys], y1 = ay.i1[ys];
    const float fy = ay.f[ys];
    static const Color32 clear{0, 0, 0, 0};
    const Color32* r0 = y0 < 0 ? nullptr : px + static_cast<size_t>(y0) * static_cast<size_t>(tw);
    const Color32* r1 = y1 < 0 ? nullptr : px + static_cast<size_t>(y1) * static_cast<size_t>(tw);
    const size_t n = static_cast<size_t>(tw) + 1;
    if (alphaOnly) {
      alpha.resize(n);
      for (int x = 0; x < tw; ++x) {
        const float a0 = r0 ? r0[x].a : 0.0f, a1 = r1 ? r1[x].a : 0.0f;
        alpha[static_cast<size_t>(x)] = (a0 + (a1 - a0) * fy) * (1.0f / 255.0f);
      }
      alpha[n - 1] = 0;
      return;
    }
    line.resize(n * 4);
    for (int x = 0; x < tw; ++x) {
      const F4 a = F4::Load(r0 ? r0[x] : clear), b = F4::Load(r1 ? r1[x] : clear);
      Lerp(a, b, fy).StoreF(&line[static_cast<size_t>(x) * 4]);
    }
    F4::Splat(0).StoreF(&line[(n - 1) * 4]);
  }
  F4 Sample(int x) const {
    const size_t xs = static_cast<size_t>(x);
    return Lerp(F4::LoadF(&line[static_cast<size_t>(ax.i0[xs]) * 4]),
                F4::LoadF(&line[static_cast<size_t>(ax.i1[xs]) * 4]), ax.f[xs]);
  }
  float SampleAlpha(int x) const {
    const size_t xs = static_cast<size_t>(x);
    const float a0 = alpha[static_cast<size_t>(ax.i0[xs])], a1 = alpha[static_cast<size_t>(ax.i1[xs])];
    return a0 + (a1 - a0) * ax.f[xs];
  }
};

// Bilinear read of a w x h buffer at a texel position (clamped to the edges).
inline F4 SampleClamped(const Color32* px, int w, int h, float fx, float fy) {
  fx = std::clamp(fx, 0.0f, static_cast<float>(w - 1));
  fy = std::clamp(fy, 0.0f, static_cast<float>(h - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const size_t r0 = static_cast<size_t>(y0) * static_cast<size_t>(w),
               r1 = static_cast<size_t>(y1) * static_cast<size_t>(w);
  const F4 top = Lerp(F4::Load(px[r0 + x0]), F4::Load(px[r0 + x1]), tx);
  const F4 bottom = Lerp(F4::Load(px[r1 + x0]), F4::Load(px[r1 + x1]), tx);
  return Lerp(top, bottom, ty);
}

// Straight-alpha "over": top over bottom.
inline F4 Over(F4 top, F4 bottom) {
  const float ta = top.a(), ba = bottom.a() * (1.0f - ta);
  const float a = ta + ba;
  if (a <= 0) return F4::Splat(0);
  const F4 c = (top * ta + bottom * ba) * (1.0f / a);
  float tmp[4];
  c.StoreF(tmp);
  return F4::Set(tmp[0], tmp[1], tmp[2], a);
}

}  // namespace engine::image_kernels
