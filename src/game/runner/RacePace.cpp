#include "game/runner/RacePace.h"

#include <algorithm>

namespace runner {

float PaceTarget(const PaceTuning& t, float behind) {
  auto ramp = [&t](float distance, float range) {
    return range > 0 ? std::clamp((distance - t.catchUpFrom) / range, 0.0f, 1.0f)
                     : (distance > t.catchUpFrom ? 1.0f : 0.0f);
  };
  if (behind >= 0) return 1.0f + t.catchUp * ramp(behind, t.catchUpRange);
  return 1.0f - t.easeAhead * ramp(-behind, t.easeRange);
}

float PaceStep(const PaceTuning& t, float current, float target, float dt) {
  const float step = std::max(t.paceRate, 0.0f) * std::max(dt, 0.0f);
  return current < target ? std::min(current + step, target) : std::max(current - step, target);
}

}  // namespace runner
