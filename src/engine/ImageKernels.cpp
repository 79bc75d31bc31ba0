#include "engine/ImageKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

namespace engine {

namespace {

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
const Color32* SourceAt(const Texture* src, int w, int h, std::vector<Color32>& scratch) {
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

int WrapIndex(int i, int n, SampleWrap wrap) {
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
Axis BuildAxis(int targetN, float scale, float offset, int texN, SampleWrap wrap, bool vertical) {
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
F4 SampleClamped(const Color32* px, int w, int h, float fx, float fy) {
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
F4 Over(F4 top, F4 bottom) {
  const float ta = top.a(), ba = bottom.a() * (1.0f - ta);
  const float a = ta + ba;
  if (a <= 0) return F4::Splat(0);
  const F4 c = (top * ta + bottom * ba) * (1.0f / a);
  float tmp[4];
  c.StoreF(tmp);
  return F4::Set(tmp[0], tmp[1], tmp[2], a);
}

// --- the lookup cube --------------------------------------------------------------------

// The cube resolved for every possible blue byte: 256 planes of 32 x 32
// colours, each the two nearest blue tiles mixed. Grading then needs one
// bilinear read per pixel. Kept for the last cube used (keyed by its version).
struct LutPlanes {
  const Texture* lut = nullptr;
  uint64_t version = 0;
  bool flip = false;
  std::vector<int16_t> planes;  // [blue byte][green][red][rgba], 0..1 as 0..4080 (16 steps per byte)
};

LutPlanes& Planes() {
  static LutPlanes p;
  return p;
}

const std::vector<int16_t>& PlanesFor(const Texture& lut, bool flip) {
  LutPlanes& p = Planes();
  if (p.lut == &lut && p.version == lut.version() && p.flip == flip && !p.planes.empty()) return p.planes;
  constexpr int L = ImageKernels::kLutLevels;
  p.planes.assign(static_cast<size_t>(256) * L * L * 4, 0);
  const auto& px = lut.pixels();
  auto texel = [&](int tile, int r, int g) {
    const int col = tile % 8, row = tile / 8;
    const int y = row * L + (flip ? L - 1 - g : g);
    return ToColor(px[static_cast<size_t>(y) * ImageKernels::kLutWidth + static_cast<size_t>(col * L + r)]);
  };
  for (int bv = 0; bv < 256; ++bv) {
    const float b = (static_cast<float>(bv) / 255.0f) * 31.0f;
    const int lo = static_cast<int>(std::floor(b)), hi = static_cast<int>(std::ceil(b));
    const float t = b - std::floor(b);
    int16_t* out = &p.planes[static_cast<size_t>(bv) * L * L * 4];
    auto q = [](float v) { return static_cast<int16_t>(std::lround(v * 4080.0f)); };
    for (int g = 0; g < L; ++g)
      for (int r = 0; r < L; ++r) {
        const Color a = texel(lo, r, g), c = texel(hi, r, g);
        int16_t* o = out + (g * L + r) * 4;
        o[0] = q(a.r + (c.r - a.r) * t);
        o[1] = q(a.g + (c.g - a.g) * t);
        o[2] = q(a.b + (c.b - a.b) * t);
        o[3] = q(a.a + (c.a - a.a) * t);
      }
  }
  p.lut = &lut;
  p.version = lut.version();
  p.flip = flip;
  return p.planes;
}

}  // namespace

namespace {

// Fixed-point lerp of the grading: a + (b - a) * w, w in 0..32767 for 0..1.
inline int LerpQ(int a, int b, int w) { return a + ((((b - a) * 2) * w) >> 16); }

// Cube coordinates of a byte value along red or green: the lower of the two
// levels it falls between (0..30, so the upper one always exists; 255 reads
// level 30 at weight 1) and the weight of the upper, 0..32767.
struct LutAxis {
  int32_t packed[256];  // level << 16 | weight
  LutAxis() {
    for (int i = 0; i < 256; ++i) {
      const float c = (static_cast<float>(i) / 255.0f) * 31.0f;
      const int level = std::min(static_cast<int>(c), ImageKernels::kLutLevels - 2);
      const int weight = static_cast<int>(std::lround((c - static_cast<float>(level)) * 32767.0f));
      packed[i] = level << 16 | weight;
    }
  }
  int Level(int v) const { return packed[v] >> 16; }
  int Weight(int v) const { return packed[v] & 0xffff; }
};

const LutAxis& Axes() {
  static const LutAxis axis;
  return axis;
}

// One pixel of the grading in plain integers; the SIMD loops compute the same.
Color32 GradeOne(const int16_t* base, Color32 c, bool full, int wi) {
  constexpr int L = ImageKernels::kLutLevels;
  const LutAxis& ax = Axes();
  const int16_t* p =
      base + (static_cast<size_t>(c.b) * L * L + static_cast<size_t>(ax.Level(c.g) * L + ax.Level(c.r))) * 4;
  const int wr = ax.Weight(c.r), wg = ax.Weight(c.g);
  constexpr int dr = 4, dg = L * 4;
  const uint8_t in[4] = {c.r, c.g, c.b, c.a};
  uint8_t out[4];
  for (int k = 0; k < 4; ++k) {
    // Green first, then red: the order the vector loops blend in.
    const int left = LerpQ(p[k], p[dg + k], wg);
    const int right = LerpQ(p[dr + k], p[dg + dr + k], wg);
    int v = LerpQ(left, right, wr);
    if (!full) v = LerpQ(in[k] * 16, v, wi);
    out[k] = static_cast<uint8_t>(std::clamp((v + 8) >> 4, 0, 255));
  }
  return {out[0], out[1], out[2], out[3]};
}

#if VAVU_IMAGE_SSE2
// Table offsets by byte value of the lower red and green taps, and the
// weights of the upper ones: red's in four 16-bit lanes, green's in eight.
struct LutOffsets {
  int r[256], g[256];
  alignas(16) uint64_t wr[256];
  alignas(16) uint64_t wg[256][2];
};

// Two pixels at a time; returns how many pixels it graded (the caller grades
// an odd last one). A texel and its red neighbour sit side by side in the
// table, so each pixel reads two 16-byte pairs (lower and upper green), blends
// them by green, and the two pixels' results are then blended by red together.
template <bool Full>
size_t GradeSse2(const int16_t* __restrict base, const Color32* in, Color32* out, size_t n, int wi,
                 const LutOffsets& t) {
  constexpr int L = ImageKernels::kLutLevels;
  constexpr int dg = L * 4;
  const __m128i wI = _mm_set1_epi16(static_cast<int16_t>(wi)), eight = _mm_set1_epi16(8), zero = _mm_setzero_si128();
  auto lerp = [](__m128i a, __m128i b, __m128i wv) {
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 1), wv));
  };
  auto pair = [](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  auto wg = [&](int v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(t.wg[v])); };
  auto wr = [&](int v) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&t.wr[v])); };
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const Color32 c0 = in[i], c1 = in[i + 1];
    const int16_t* p0 = base + static_cast<size_t>(c0.b) * L * L * 4 + t.g[c0.g] + t.r[c0.r];
    const int16_t* p1 = base + static_cast<size_t>(c1.b) * L * L * 4 + t.g[c1.g] + t.r[c1.r];
    // (lower red, upper red) of each pixel, blended by green.
    const __m128i g0 = lerp(pair(p0), pair(p0 + dg), wg(c0.g));
    const __m128i g1 = lerp(pair(p1), pair(p1 + dg), wg(c1.g));
    __m128i v = lerp(_mm_unpacklo_epi64(g0, g1), _mm_unpackhi_epi64(g0, g1), _mm_unpacklo_epi64(wr(c0.r), wr(c1.r)));
    if constexpr (!Full) {
      const __m128i col =
          _mm_slli_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&in[i])), zero), 4);
      v = lerp(col, v, wI);
    }
    v = _mm_srai_epi16(_mm_add_epi16(v, eight), 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[i]), _mm_packus_epi16(v, v));
  }
  return i;
}
#endif

}  // namespace

void ImageKernels::LutGrade(const Texture* src, Texture& dst, const Texture& lut, float intensity, bool flipGreen) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  if (lut.width() != kLutWidth || lut.height() != kLutHeight || !std::isfinite(intensity)) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  const int16_t* base = PlanesFor(lut, flipGreen).data();
  const size_t n = out.size();
  // Intensities outside 0..1 extrapolate, which the fixed-point path cannot: those go through floats.
  if (intensity < 0 || intensity > 1) {
    for (size_t i = 0; i < n; ++i) {
      const Color32 g = GradeOne(base, in[i], true, 0);
      out[i] = Lerp(F4::Load(in[i]), F4::Load(g), intensity).Store();
    }
    return;
  }
  const bool full = intensity == 1.0f;
  const int wi = static_cast<int>(std::lround(intensity * 32767.0f));
  size_t i = 0;
#if VAVU_IMAGE_SSE2
  const LutAxis& ax = Axes();
  LutOffsets tables;
  for (int k = 0; k < 256; ++k) {
    tables.r[k] = ax.Level(k) * 4;
    tables.g[k] = ax.Level(k) * kLutLevels * 4;
    const uint64_t lane = static_cast<uint16_t>(ax.Weight(k));
    tables.wr[k] = lane | lane << 16 | lane << 32 | lane << 48;
    tables.wg[k][0] = tables.wg[k][1] = tables.wr[k];
  }
  i = full ? GradeSse2<true>(base, in, out.data(), n, wi, tables)
           : GradeSse2<false>(base, in, out.data(), n, wi, tables);
#endif
  for (Color32* o = out.data(); i < n; ++i) o[i] = GradeOne(base, in[i], full, wi);
}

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

void ImageKernels::Mosaic(const Texture* src, Texture& dst, float squareWidth, Vector2 designSize) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  if (!(squareWidth > 0) || !(designSize.x > 0) || !(designSize.y > 0) || !std::isfinite(squareWidth) ||
      !std::isfinite(designSize.x) || !std::isfinite(designSize.y)) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  // Each target column and row reads the column and row of its square's centre.
  auto centres = [&](int n, float design, bool vertical) {
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      if (vertical) t = 1.0f - t;
      const float d = t * design;
      float c = (std::floor(d / squareWidth) + 0.5f) * squareWidth / design;
      if (vertical) c = 1.0f - c;
      idx[static_cast<size_t>(i)] = std::clamp(static_cast<int>(std::floor(c * static_cast<float>(n))), 0, n - 1);
    }
    return idx;
  };
  const std::vector<int> cx = centres(w, designSize.x, false), cy = centres(h, designSize.y, true);
  for (int y = 0; y < h; ++y) {
    const Color32* row = in + static_cast<size_t>(cy[static_cast<size_t>(y)]) * static_cast<size_t>(w);
    Color32* o = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) o[x] = row[cx[static_cast<size_t>(x)]];
  }
}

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

namespace {

// --- blur --------------------------------------------------------------------------------
//
// The blur works on premultiplied pixels of four 16-bit channels (r * a, g * a,
// b * a, a * 255), so transparent texels do not darken the edges. Both box
// passes along a row run while the row is in the first-level cache; the two
// passes down the columns read those rows from two small rings of rows, so the
// picture is read once and written once instead of streaming four whole
// intermediate pictures through memory.

// Four channels of running sums (32 bits each) and the average of a box.
#if VAVU_IMAGE_SSE2
struct Sum4 {
  __m128i v;
  static Sum4 Zero() { return {_mm_setzero_si128()}; }
  static Sum4 Load(const uint16_t* p) {
    return {_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128())};
  }
  static Sum4 LoadSums(const uint32_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
  Sum4 operator+(Sum4 o) const { return {_mm_add_epi32(v, o.v)}; }
  Sum4 operator-(Sum4 o) const { return {_mm_sub_epi32(v, o.v)}; }
  // sum * inv rounded, written as four 16-bit channels.
  void StoreAverage(uint16_t* p, __m128 inv) const {
    const __m128i q = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(v), inv));
    // No unsigned 32-to-16 pack in SSE2: shift into the signed range and back.
    const __m128i bias = _mm_set1_epi32(32768);
    __m128i s = _mm_packs_epi32(_mm_sub_epi32(q, bias), _mm_sub_epi32(q, bias));
    s = _mm_xor_si128(s, _mm_set1_epi16(static_cast<int16_t>(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), s);
  }
};
using BoxScale = __m128;
inline BoxScale MakeBoxScale(int radius) { return _mm_set1_ps(1.0f / static_cast<float>(2 * radius + 1)); }
#else
struct Sum4 {
  uint32_t c[4];
  static Sum4 Zero() { return {{0, 0, 0, 0}}; }
  static Sum4 Load(const uint16_t* p) { return {{p[0], p[1], p[2], p[3]}}; }
  static Sum4 LoadSums(const uint32_t* p) { return {{p[0], p[1], p[2], p[3]}}; }
  Sum4 operator+(Sum4 o) const { return {{c[0] + o.c[0], c[1] + o.c[1], c[2] + o.c[2], c[3] + o.c[3]}}; }
  Sum4 operator-(Sum4 o) const { return {{c[0] - o.c[0], c[1] - o.c[1], c[2] - o.c[2], c[3] - o.c[3]}}; }
  void StoreAverage(uint16_t* p, float inv) const {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint16_t>(std::lrint(static_cast<float>(c[k]) * inv));
  }
};
using BoxScale = float;
inline BoxScale MakeBoxScale(int radius) { return 1.0f / static_cast<float>(2 * radius + 1); }
#endif

// Premultiplies a row of bytes into 16-bit channels.
void Premultiply(const Color32* in, uint16_t* out, int w) {
  int x = 0;
#if VAVU_IMAGE_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0),
                alpha255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  for (; x + 4 <= w; x += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    for (int half = 0; half < 2; ++half) {
      const __m128i c = half == 0 ? _mm_unpacklo_epi8(px, zero) : _mm_unpackhi_epi8(px, zero);
      __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      a = _mm_or_si128(_mm_and_si128(a, rgb), alpha255);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(x + half * 2) * 4), _mm_mullo_epi16(c, a));
    }
  }
#endif
  for (; x < w; ++x) {
    const Color32 c = in[x];
    uint16_t* o = out + static_cast<size_t>(x) * 4;
    o[0] = static_cast<uint16_t>(c.r * c.a);
    o[1] = static_cast<uint16_t>(c.g * c.a);
    o[2] = static_cast<uint16_t>(c.b * c.a);
    o[3] = static_cast<uint16_t>(c.a * 255);
  }
}

// Box along one row. `from` holds the row with `radius + 1` copies of each
// edge pixel before and after it, so no read needs a clamp.
void BoxRow(const uint16_t* from, uint16_t* to, int w, int radius, BoxScale inv) {
  const int pad = radius + 1;
  Sum4 sum = Sum4::Zero();
  for (int k = -radius; k <= radius; ++k) sum = sum + Sum4::Load(from + static_cast<size_t>(pad + k) * 4);
  const uint16_t* add = from + static_cast<size_t>(pad + radius + 1) * 4;
  const uint16_t* sub = from + static_cast<size_t>(pad - radius) * 4;
  for (int x = 0; x < w; ++x) {
    sum.StoreAverage(to + static_cast<size_t>(x) * 4, inv);
    sum = sum + Sum4::Load(add + static_cast<size_t>(x) * 4) - Sum4::Load(sub + static_cast<size_t>(x) * 4);
  }
}

// Copies the edge pixels of a padded row into its margins.
void PadRow(uint16_t* row, int w, int pad) {
  uint64_t first, last;
  std::memcpy(&first, row + static_cast<size_t>(pad) * 4, 8);
  std::memcpy(&last, row + static_cast<size_t>(pad + w - 1) * 4, 8);
  for (int i = 0; i < pad; ++i) {
    std::memcpy(row + static_cast<size_t>(i) * 4, &first, 8);
    std::memcpy(row + static_cast<size_t>(pad + w + i) * 4, &last, 8);
  }
}

// One row of a column box: the averages of the running sums written out,
// then the sums slid one row down (+= add - sub). `n` counts channels (w * 4).
void ColumnStep(uint32_t* sums, const uint16_t* add, const uint16_t* sub, uint16_t* out, size_t n, float inv) {
  size_t i = 0;
#if VAVU_IMAGE_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128 k = _mm_set1_ps(inv);
  for (; i + 8 <= n; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + i));
    __m128i* d = reinterpret_cast<__m128i*>(sums + i);
    const __m128i lo = _mm_loadu_si128(d), hi = _mm_loadu_si128(d + 1);
    Sum4{lo}.StoreAverage(out + i, k);
    Sum4{hi}.StoreAverage(out + i + 4, k);
    _mm_storeu_si128(d, _mm_add_epi32(lo, _mm_sub_epi32(_mm_unpacklo_epi16(a, zero), _mm_unpacklo_epi16(s, zero))));
    _mm_storeu_si128(d + 1, _mm_add_epi32(hi, _mm_sub_epi32(_mm_unpackhi_epi16(a, zero), _mm_unpackhi_epi16(s, zero))));
  }
#endif
  for (; i < n; ++i) {
    out[i] = static_cast<uint16_t>(std::lrint(static_cast<float>(sums[i]) * inv));
    sums[i] += static_cast<uint32_t>(add[i]) - static_cast<uint32_t>(sub[i]);
  }
}

// The last column box: its sums back to straight-alpha bytes, then slid down.
// The colour is the premultiplied sum over the alpha sum, so it needs no
// averaging; alpha is the average over 255.
void ColumnStepToBytes(uint32_t* sums, const uint16_t* add, const uint16_t* sub, Color32* out, int w, float inv) {
  int x = 0;
#if VAVU_IMAGE_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128 k255 = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  const __m128 alphaScale = _mm_setr_ps(0, 0, 0, inv / 255.0f);
  const __m128 rgb = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  for (; x < w; ++x) {
    const size_t i = static_cast<size_t>(x) * 4;
    __m128i* d = reinterpret_cast<__m128i*>(sums + i);
    const __m128i sum = _mm_loadu_si128(d);
    const __m128 s = _mm_cvtepi32_ps(sum);
    const __m128 a = _mm_max_ps(_mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3)), half);
    const __m128 k = _mm_or_ps(_mm_and_ps(_mm_div_ps(k255, a), rgb), alphaScale);
    __m128i q = _mm_cvtps_epi32(_mm_mul_ps(s, k));
    q = _mm_packs_epi32(q, q);
    q = _mm_packus_epi16(q, q);
    const uint32_t bits = static_cast<uint32_t>(_mm_cvtsi128_si32(q));
    out[x] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
              static_cast<uint8_t>(bits >> 24)};
    _mm_storeu_si128(d, _mm_add_epi32(sum, _mm_sub_epi32(Sum4::Load(add + i).v, Sum4::Load(sub + i).v)));
  }
  (void)zero;
#endif
  for (; x < w; ++x) {
    uint32_t* s = sums + static_cast<size_t>(x) * 4;
    const float al = static_cast<float>(s[3]);
    Color32 c{0, 0, 0, static_cast<uint8_t>(std::min(255L, std::lrint(al * (inv / 255.0f))))};
    if (s[3] > 0) {
      const float k = 255.0f / al;
      auto ch = [&](uint32_t v) { return static_cast<uint8_t>(std::min(255L, std::lrint(static_cast<float>(v) * k))); };
      c.r = ch(s[0]);
      c.g = ch(s[1]);
      c.b = ch(s[2]);
    }
    out[x] = c;
    for (size_t j = 0; j < 4; ++j)
      s[j] += static_cast<uint32_t>(add[static_cast<size_t>(x) * 4 + j]) -
              static_cast<uint32_t>(sub[static_cast<size_t>(x) * 4 + j]);
  }
}

#if VAVU_IMAGE_AVX2
// The same two steps eight channels (two pixels) at a time, for CPUs that have AVX2.
__attribute__((target("avx2"))) void ColumnStepAvx2(uint32_t* sums, const uint16_t* add, const uint16_t* sub,
                                                    uint16_t* out, size_t n, float inv) {
  size_t i = 0;
  const __m256 k = _mm256_set1_ps(inv);
  for (; i + 8 <= n; i += 8) {
    __m256i* d = reinterpret_cast<__m256i*>(sums + i);
    const __m256i sum = _mm256_loadu_si256(d);
    const __m256i q = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), k));
    const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
    const __m256i a = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i)));
    const __m256i s = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + i)));
    _mm256_storeu_si256(d, _mm256_add_epi32(sum, _mm256_sub_epi32(a, s)));
  }
  for (; i < n; ++i) {
    out[i] = static_cast<uint16_t>(std::lrint(static_cast<float>(sums[i]) * inv));
    sums[i] += static_cast<uint32_t>(add[i]) - static_cast<uint32_t>(sub[i]);
  }
}

__attribute__((target("avx2"))) void ColumnStepToBytesAvx2(uint32_t* sums, const uint16_t* add, const uint16_t* sub,
                                                           Color32* out, int w, float inv) {
  int x = 0;
  const __m256 k255 = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
  const __m256 alphaScale = _mm256_setr_ps(0, 0, 0, inv / 255.0f, 0, 0, 0, inv / 255.0f);
  const __m256 rgb = _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0));
  for (; x + 2 <= w; x += 2) {
    const size_t i = static_cast<size_t>(x) * 4;
    __m256i* d = reinterpret_cast<__m256i*>(sums + i);
    const __m256i sum = _mm256_loadu_si256(d);
    const __m256 s = _mm256_cvtepi32_ps(sum);
    const __m256 a = _mm256_max_ps(_mm256_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3)), half);
    const __m256 k = _mm256_or_ps(_mm256_and_ps(_mm256_div_ps(k255, a), rgb), alphaScale);
    const __m256i q = _mm256_cvtps_epi32(_mm256_mul_ps(s, k));
    __m128i p = _mm_packs_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
    p = _mm_packus_epi16(p, p);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), p);
    const __m256i av = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i)));
    const __m256i sv = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + i)));
    _mm256_storeu_si256(d, _mm256_add_epi32(sum, _mm256_sub_epi32(av, sv)));
  }
  if (x < w)
    ColumnStepToBytes(sums + static_cast<size_t>(x) * 4, add + static_cast<size_t>(x) * 4,
                      sub + static_cast<size_t>(x) * 4, out + x, w - x, inv);
}
#endif

#if VAVU_IMAGE_AVX2
// One pixel of each of two rows as 32-bit channels, the first row in the low half.
__attribute__((target("avx2"))) inline __m256i LoadPairAvx2(const uint16_t* a, const uint16_t* b) {
  return _mm256_cvtepu16_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))));
}

// BoxRow on two padded rows at once, one per 128-bit half.
__attribute__((target("avx2"))) void BoxRowPairAvx2(const uint16_t* fromA, const uint16_t* fromB, uint16_t* toA,
                                                    uint16_t* toB, int w, int radius, float inv) {
  const size_t pad = static_cast<size_t>(radius) + 1;
  __m256i sum = _mm256_setzero_si256();
  for (size_t k = pad - static_cast<size_t>(radius); k <= pad + static_cast<size_t>(radius); ++k)
    sum = _mm256_add_epi32(sum, LoadPairAvx2(fromA + k * 4, fromB + k * 4));
  const size_t addAt = (pad + static_cast<size_t>(radius) + 1) * 4, subAt = (pad - static_cast<size_t>(radius)) * 4;
  const __m256 k = _mm256_set1_ps(inv);
  for (size_t x = 0; x < static_cast<size_t>(w) * 4; x += 4) {
    const __m256i q = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), k));
    const __m256i p = _mm256_packus_epi32(q, q);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(toA + x), _mm256_castsi256_si128(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(toB + x), _mm256_extracti128_si256(p, 1));
    sum = _mm256_add_epi32(sum, _mm256_sub_epi32(LoadPairAvx2(fromA + addAt + x, fromB + addAt + x),
                                                 LoadPairAvx2(fromA + subAt + x, fromB + subAt + x)));
  }
}
#endif

using ColumnStepFn = void (*)(uint32_t*, const uint16_t*, const uint16_t*, uint16_t*, size_t, float);
using ColumnStepToBytesFn = void (*)(uint32_t*, const uint16_t*, const uint16_t*, Color32*, int, float);

// The widest column steps this CPU runs, chosen once.
struct ColumnSteps {
  ColumnStepFn step = ColumnStep;
  ColumnStepToBytesFn toBytes = ColumnStepToBytes;
  using RowPairFn = void (*)(const uint16_t*, const uint16_t*, uint16_t*, uint16_t*, int, int, float);
  RowPairFn rowPair = nullptr;  // two rows' box at once, when the CPU has a form for it
  ColumnSteps() {
#if VAVU_IMAGE_AVX2
    if (__builtin_cpu_supports("avx2")) {
      step = ColumnStepAvx2;
      toBytes = ColumnStepToBytesAvx2;
      rowPair = BoxRowPairAvx2;
    }
#endif
  }
};

const ColumnSteps& Columns() {
  static const ColumnSteps steps;
  return steps;
}

// Rows of a ring kept while the column boxes slide past them.
struct RowRing {
  std::vector<uint16_t> rows;
  size_t stride = 0;
  int count = 0;
  void Resize(int n, size_t rowStride) {
    count = n;
    stride = rowStride;
    rows.resize(static_cast<size_t>(n) * rowStride);
  }
  uint16_t* Row(int y) { return rows.data() + static_cast<size_t>(y % count) * stride; }
};

struct BlurScratch {
  std::vector<uint16_t> padA, padB, padC, padD;
  RowRing boxed, once;
  std::vector<uint32_t> sums1, sums2;
};

}  // namespace

void ImageKernels::Blur(const Texture* src, Texture& dst, int radius) {
  const int w = dst.width(), h = dst.height();
  std::vector<Color32> scratch;
  const Color32* in = SourceAt(src, w, h, scratch);
  auto& out = dst.MutablePixels();
  // Past the picture's size a box only repeats edge pixels; the cap also keeps
  // a box's sum of 16-bit channels inside 31 bits.
  radius = std::clamp(radius, 0, std::min(std::max(w, h), 16000));
  if (radius == 0 || w == 0 || h == 0) {
    std::copy(in, in + out.size(), out.begin());
    return;
  }
  // Two boxes one after the other along each axis (close to a gaussian). The
  // scratch rows are kept between blurs so a blur per paint does not allocate.
  thread_local BlurScratch s;
  const int pad = radius + 1;
  const size_t stride = static_cast<size_t>(w) * 4;
  const size_t padded = static_cast<size_t>(w + 2 * pad) * 4;
  // Rows of both rings: the window of one column box, and one row computed ahead
  // (the row boxes may run two rows at a time).
  const int ringRows = std::min(2 * radius + 3, h);
  s.padA.resize(padded);
  s.padB.resize(padded);
  s.padC.resize(padded);
  s.padD.resize(padded);
  s.boxed.Resize(ringRows, stride);
  s.once.Resize(ringRows, stride);
  s.sums1.assign(stride, 0);
  s.sums2.assign(stride, 0);
  const BoxScale inv = MakeBoxScale(radius);
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  const ColumnSteps& steps = Columns();
  auto clampRow = [h](int y) { return std::clamp(y, 0, h - 1); };
  const size_t at = static_cast<size_t>(pad) * 4;
  // Premultiplied into a padded row.
  auto premultiplied = [&](int y, std::vector<uint16_t>& row) {
    Premultiply(in + static_cast<size_t>(y) * static_cast<size_t>(w), row.data() + at, w);
    PadRow(row.data(), w, pad);
  };

  // Rows through both boxes along x, computed as the column boxes first need them.
  int boxedNext = 0;
  auto needBoxed = [&](int upTo) {
    for (upTo = std::min(upTo, h - 1); boxedNext <= upTo;) {
      const int y = boxedNext;
      if (steps.rowPair && y + 1 < h) {
        premultiplied(y, s.padA);
        premultiplied(y + 1, s.padC);
        steps.rowPair(s.padA.data(), s.padC.data(), s.padB.data() + at, s.padD.data() + at, w, radius, scale);
        PadRow(s.padB.data(), w, pad);
        PadRow(s.padD.data(), w, pad);
        steps.rowPair(s.padB.data(), s.padD.data(), s.boxed.Row(y), s.boxed.Row(y + 1), w, radius, scale);
        boxedNext += 2;
        continue;
      }
      premultiplied(y, s.padA);
      BoxRow(s.padA.data(), s.padB.data() + at, w, radius, inv);
      PadRow(s.padB.data(), w, pad);
      BoxRow(s.padB.data(), s.boxed.Row(y), w, radius, inv);
      ++boxedNext;
    }
  };
  // Sums of a box down the columns centred on row 0, edges clamped.
  auto startColumns = [&](std::vector<uint32_t>& sums, auto&& rowAt) {
    for (int k = -radius; k <= radius; ++k) {
      const uint16_t* r = rowAt(clampRow(k));
      for (size_t i = 0; i < stride; ++i) sums[i] += r[i];
    }
  };
  // The first column box, one row at a time.
  int onceNext = 0;
  auto needOnce = [&](int upTo) {
    for (upTo = std::min(upTo, h - 1); onceNext <= upTo; ++onceNext) {
      const int y = onceNext;
      needBoxed(y + radius + 1);
      steps.step(s.sums1.data(), s.boxed.Row(clampRow(y + radius + 1)), s.boxed.Row(clampRow(y - radius)),
                 s.once.Row(y), stride, scale);
    }
  };
  needBoxed(radius);
  startColumns(s.sums1, [&](int y) { return s.boxed.Row(y); });
  needOnce(radius);
  startColumns(s.sums2, [&](int y) { return s.once.Row(y); });
  for (int y = 0; y < h; ++y) {
    needOnce(y + radius + 1);
    steps.toBytes(s.sums2.data(), s.once.Row(clampRow(y + radius + 1)), s.once.Row(clampRow(y - radius)),
                  out.data() + static_cast<size_t>(y) * static_cast<size_t>(w), w, scale);
  }
}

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
