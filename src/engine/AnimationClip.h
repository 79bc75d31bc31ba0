#pragma once
// Keyframed motion of a skeleton: curves of local position, rotation or scale
// for bones named by their path below the animated object, sampled linearly
// (rotations by spherical interpolation).
//
// File: Animations/<Folder>/<Name>.json
//   {"type":"AnimationClip","length":0.8,"loop":true,"curves":[
//     {"path":"Hips/Thigh_L","property":"rotation","keys":[[0, 20,0,0],[0.4, -20,0,0],[0.8, 20,0,0]]},
//     {"path":"Hips","property":"position","keys":[[0, 0,1,0],[0.4, 0,1.1,0]]}]}
// Each key is [time in seconds, x, y, z]; rotations are Euler degrees in the
// engine's order. A clip's name is its file name unless "name" says otherwise.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

#if defined(__SSE2__) && !defined(VAVU_PORTABLE)
#include <emmintrin.h>
#endif

namespace engine {

class Transform;

enum class CurveProperty { Position, Rotation, Scale };

struct BoneCurve {
  std::string path;  // "" is the animated object itself
  CurveProperty property = CurveProperty::Position;
  std::vector<float> times;           // ascending
  std::vector<Vector3> values;        // position and scale keys
  std::vector<Quaternion> rotations;  // rotation keys, of unit length
  Vector3 SampleVector(float t) const;
  Quaternion SampleRotation(float t) const;
  // The same, starting the key search at `hint` (the key found last time,
  // updated): a clip played forward finds its key in one or two steps
  // instead of a search per curve per frame. Defined here and always inlined,
  // so an animator's loop over its curves keeps the samples in registers (a
  // call returns a rotation in two halves that the caller stores and reads
  // back whole, and the read stalls on the stores).
  [[gnu::always_inline]] Vector3 SampleVector(float t, uint32_t& hint) const {
    if (values.empty()) return Vector3(0);
    size_t i;
    float f;
    LocateFrom(times, t, hint, i, f);
    if (f == 0 || i + 1 >= values.size()) return values[std::min(i, values.size() - 1)];
    return values[i] + (values[i + 1] - values[i]) * f;
  }
  [[gnu::always_inline]] Quaternion SampleRotation(float t, uint32_t& hint) const {
    if (rotations.empty()) return Quaternion(1, 0, 0, 0);
    size_t i;
    float f;
    LocateFrom(times, t, hint, i, f);
    if (f == 0 || i + 1 >= rotations.size()) return rotations[std::min(i, rotations.size() - 1)];
    return BlendKeys(i, f);
  }
  // Makes room for the blends' cached spans ahead of the first sample (an
  // animator does so when it is built, so a clip first played mid-race allocates nothing).
  void PrepareBlends() const {
    if (_spans.size() != rotations.size()) MakeSpans();
  }

 private:
  // What a spherical blend between two rotation keys computes before it
  // looks at the blend factor, kept per pair of keys: a pose then costs two
  // sines per rotation instead of three and an arc cosine. Each entry
  // remembers the keys it was made from and is made again if they differ.
  struct RotationSpan {
    Quaternion from{0, 0, 0, 0}, to{0, 0, 0, 0};
    Quaternion toNear{1, 0, 0, 0};  // `to`, or its negative for the short way round
    float angle = 0, inverseSinAngle = 0;
    bool linear = false;
    bool made = false;
  };
  mutable std::vector<RotationSpan> _spans;

  // Index of the last key at or before t, and the blend toward the next one.
  static void Locate(const std::vector<float>& times, float t, size_t& i, float& f);
  // Locate, trying the hinted key and the one after it before searching. Both
  // give the one key with times[i] <= t < times[i + 1], so the result is the same.
  [[gnu::always_inline]] static void LocateFrom(const std::vector<float>& times, float t, uint32_t& hint, size_t& i,
                                                float& f) {
    const size_t n = times.size();
    if (n >= 2 && t > times.front() && t < times.back()) {
      for (size_t k = hint; k < hint + 2u && k + 1 < n; ++k)
        if (times[k] <= t && t < times[k + 1]) {
          i = k;
          hint = static_cast<uint32_t>(k);
          const float span = times[k + 1] - times[k];
          f = span > 0 ? (t - times[k]) / span : 0.0f;
          return;
        }
    }
    Locate(times, t, i, f);
    hint = static_cast<uint32_t>(i);
  }

  [[gnu::always_inline]] Quaternion BlendKeys(size_t i, float a) const {
    // The spherical blend of rotations[i] and rotations[i + 1] (as glm::slerp
    // computes it, within a few units in the last place).
    PrepareBlends();
    RotationSpan& s = _spans[i];
    const Quaternion& x = rotations[i];
    const Quaternion& y = rotations[i + 1];
    // The keys compared as bytes, both at once: the span's two keys lie side
    // by side as the curve's do. A span is then reused only for the very
    // keys it was made from.
    static_assert(offsetof(RotationSpan, to) == offsetof(RotationSpan, from) + sizeof(Quaternion));
    if (!(s.made && std::memcmp(&s.from, &x, 2 * sizeof(Quaternion)) == 0)) MakeSpan(s, x, y);
    const Quaternion& z = s.toNear;
    if (s.linear)
      return Quaternion(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a));
#if defined(__SSE2__) && !defined(VAVU_PORTABLE)
    // The form below with both sines in two lanes of one register and the
    // rotations in four: every lane does the scalar form's operations in its
    // order, so the result is the same to the bit in half the steps.
    static_assert(sizeof(Quaternion) == 4 * sizeof(float) && offsetof(Quaternion, x) == 0,
                  "a rotation is loaded as four floats from x");
    const __m128 sines = SinesUpToQuarterTurn(_mm_set_ps(0.0f, 0.0f, a * s.angle, (1.0f - a) * s.angle));
    const __m128 blend =
        _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&x.x), _mm_shuffle_ps(sines, sines, _MM_SHUFFLE(0, 0, 0, 0))),
                   _mm_mul_ps(_mm_loadu_ps(&z.x), _mm_shuffle_ps(sines, sines, _MM_SHUFFLE(1, 1, 1, 1))));
    Quaternion out;
    _mm_storeu_ps(&out.x, _mm_mul_ps(blend, _mm_set1_ps(s.inverseSinAngle)));
    return out;
#else
    return (SinUpToQuarterTurn((1.0f - a) * s.angle) * x + SinUpToQuarterTurn(a * s.angle) * z) * s.inverseSinAngle;
#endif
  }
  // sin x for 0 <= x <= pi/2 (a blend's angles: the short way round is at
  // most a quarter turn), as a polynomial kept inline, so both sines of a
  // blend are worked out side by side: within 2.5e-7 of the true sine.
  [[gnu::always_inline]] static float SinUpToQuarterTurn(float x) {
    const float x2 = x * x;
    return x * (1.0f + x2 * (-1.0f / 6 +
                             x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
  }
#if defined(__SSE2__) && !defined(VAVU_PORTABLE)
  // SinUpToQuarterTurn in each lane, with its operations in its order.
  [[gnu::always_inline]] static __m128 SinesUpToQuarterTurn(__m128 x) {
    const __m128 x2 = _mm_mul_ps(x, x);
    __m128 t = _mm_add_ps(_mm_set1_ps(1.0f / 362880), _mm_mul_ps(x2, _mm_set1_ps(-1.0f / 39916800)));
    t = _mm_add_ps(_mm_set1_ps(-1.0f / 5040), _mm_mul_ps(x2, t));
    t = _mm_add_ps(_mm_set1_ps(1.0f / 120), _mm_mul_ps(x2, t));
    t = _mm_add_ps(_mm_set1_ps(-1.0f / 6), _mm_mul_ps(x2, t));
    t = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(x2, t));
    return _mm_mul_ps(x, t);
  }
#endif
  static void MakeSpan(RotationSpan& s, const Quaternion& x, const Quaternion& y);
  void MakeSpans() const;
};

class AnimationClip final : public Asset {
 public:
  float length = 1.0f;  // seconds
  bool loop = true;
  std::vector<BoneCurve> curves;

  // The time within the clip for a time since the state began (wrapped when looping).
  float LocalTime(float time) const;

  static std::shared_ptr<AnimationClip> FromText(const std::string& text, const std::string& fileName);
  std::string ToText() const;
};

}  // namespace engine
