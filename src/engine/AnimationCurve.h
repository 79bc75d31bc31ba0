#pragma once
// A curve of keys with tangents, evaluated by cubic Hermite interpolation
// between neighbouring keys and held constant before the first and after the
// last key.

#include <vector>

namespace engine {

class Settings;

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(const std::vector<Keyframe>& keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: a smooth start and stop.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  // Keys stay sorted by time; a key at an existing time replaces it.
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return _keys; }
  int length() const { return static_cast<int>(_keys.size()); }

  // Reads "<key>": a list of records {"time", "value", "inTangent", "outTangent"}
  // or of arrays [time, value, inTangent, outTangent]; absent leaves the curve.
  void Read(Settings& settings, const char* key);

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace engine
