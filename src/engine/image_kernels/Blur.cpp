// A box blur that looks like a Gaussian (three passes).

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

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

}  // namespace engine
