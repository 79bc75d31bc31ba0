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

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

class Transform;

enum class CurveProperty { Position, Rotation, Scale };

struct BoneCurve {
  std::string path;  // "" is the animated object itself
  CurveProperty property = CurveProperty::Position;
  std::vector<float> times;           // ascending
  std::vector<Vector3> values;        // position and scale keys
  std::vector<Quaternion> rotations;  // rotation keys
  Vector3 SampleVector(float t) const;
  Quaternion SampleRotation(float t) const;
  // The same, starting the key search at `hint` (the key found last time,
  // updated): a clip played forward finds its key in one or two steps
  // instead of a search per curve per frame.
  Vector3 SampleVector(float t, uint32_t& hint) const;
  Quaternion SampleRotation(float t, uint32_t& hint) const;
  // Makes room for the blends' cached spans ahead of the first sample (an
  // animator does so when it is built, so a clip first played mid-race allocates nothing).
  void PrepareBlends() const {
    if (_spans.size() != rotations.size()) _spans.assign(rotations.size(), RotationSpan{});
  }

 private:
  // What a spherical blend between two rotation keys computes before it
  // looks at the blend factor, kept per pair of keys: a pose then costs two
  // sines per rotation instead of three and an arc cosine. Each entry
  // remembers the keys it was made from and is made again if they differ.
  struct RotationSpan {
    Quaternion from{0, 0, 0, 0}, to{0, 0, 0, 0};
    Quaternion toNear{1, 0, 0, 0};  // `to`, or its negative for the short way round
    float angle = 0, sinAngle = 0;
    bool linear = false;
    bool made = false;
  };
  mutable std::vector<RotationSpan> _spans;
  Quaternion BlendKeys(size_t i, float f) const;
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
