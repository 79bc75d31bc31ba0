/*
 * Builds sorted lists of keys and evaluates them as piecewise cubics. The constructor, both
 * factories and Read all store their keys through AddKey, which keeps the times strictly
 * ascending. Evaluate depends on that order for its binary search and for dividing by the gap
 * between two keys.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>

#include "engine/Settings.h"

namespace engine {

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
  for (auto& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times give slope 0 instead of a division by zero; AddKey then lets the second key
  // replace the first, leaving the constant v1.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  auto it =
      std::lower_bound(_keys.begin(), _keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != _keys.end() && it->time == key.time)
    *it = key;
  else
    _keys.insert(it, key);
}

float AnimationCurve::Evaluate(float t) const {
  if (_keys.empty()) return 0.0f;
  if (t <= _keys.front().time) return _keys.front().value;
  if (t >= _keys.back().time) return _keys.back().value;
  // The range checks above guarantee a key on each side of t. With keys at 0, 1 and 3, t = 2 gives
  // a at 1, b at 3 and s = 0.5.
  auto it = std::upper_bound(_keys.begin(), _keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float dt = b.time - a.time;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void AnimationCurve::Read(Settings& s, const char* key) {
  if (!s.Has(key)) return;
  std::vector<Keyframe> keys;
  for (auto& k : s.Children(key)) {
    Keyframe f;
    k.Read("time", f.time);
    k.Read("value", f.value);
    k.Read("inTangent", f.inTangent);
    k.Read("outTangent", f.outTangent);
    for (auto& u : k.UnreadKeys()) k.Error("a curve key has no setting '" + u + "'");
    keys.push_back(f);
  }
  *this = AnimationCurve(keys);
}

}  // namespace engine
