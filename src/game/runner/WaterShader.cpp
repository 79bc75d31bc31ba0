#include "game/runner/WaterShader.h"

#include <utility>

#include "engine/Material.h"

namespace runner {

namespace {
// Two waves crossing at right angles on the world's ground plane, so the
// pattern stays put while the camera runs over it. Each wave is a sine drawn
// as two parabolas (within 6 % of it), so no pixel pays for a transcendental:
// on software GL the water covers much of the frame.
constexpr const char* kRipples = R"(
float Wave(float x) {
  float s = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
  return 4.0 * s * (1.0 - abs(s));
}
vec3 ShadeFeature(vec3 rgb) {
  float w = Wave(vWorld.x * 1.7 + uTime * 2.1) * Wave(vWorld.z * 1.1 + uTime * 1.6);
  return rgb + vec3(0.07, 0.09, 0.1) * w;
}
)";
}  // namespace

void RegisterWaterShader() {
  engine::ShaderInfo water("Water", 3000, /*transparent=*/true, /*lit=*/true);
  water.featureGlsl = kRipples;
  engine::Shader::Register(std::move(water));
}

}  // namespace runner
