// Colour grading through a 32-level lookup cube.

#include "engine/ImageKernels.h"
#include "engine/image_kernels/KernelCommon.h"

namespace engine {

using namespace image_kernels;

namespace {

// --- the lookup cube --------------------------------------------------------------------

// The cube resolved for every possible blue byte: 256 planes of 32 x 32
// colours, each the two nearest blue tiles mixed. Grading then needs one
// bilinear read per pixel. Kept for the last cube used, keyed by the
// texture's instance id (never reused, unlike its address) and its version.
struct LutPlanes {
  int lutId = 0;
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
  if (p.lutId == lut.instanceId() && p.version == lut.version() && p.flip == flip && !p.planes.empty()) return p.planes;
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
  p.lutId = lut.instanceId();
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

}  // namespace engine
