#pragma once
// Something to punch through in the boxing ring: a block or bag that a
// runner coming within reach knocks aside, flying off forward and away from
// the runner with a spin, then gone. It never slows anyone: the knock is
// only seen. Settings: "reach", "knockSpeed", "lift", "spin", "lifetime".

#include "engine/Component.h"
#include "engine/Math.h"

namespace runner {

class KnockBlock final : public engine::Behaviour {
 public:
  // Distance (side to side and along the track) at which a runner hits it.
  float reach = 0.85f;
  float knockSpeed = 7.0f;
  float lift = 4.0f;
  // Degrees per second.
  float spin = 540.0f;
  // Seconds of flight before it goes.
  float lifetime = 1.1f;

  bool knocked() const { return _knocked; }
  // Knocks the block away from a runner standing at `from`.
  void Knock(const engine::Vector3& from);

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnUpdate() override;

 private:
  bool _knocked = false;
  float _age = 0;
  engine::Vector3 _velocity{0, 0, 0};
  engine::Vector3 _spinAxis{1, 0, 0};
};

}  // namespace runner
