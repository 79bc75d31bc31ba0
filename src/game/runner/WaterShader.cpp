#include "game/runner/WaterShader.h"

#include <utility>

#include "engine/Material.h"

namespace runner {

namespace {
// Two sine waves crossing at right angles on the world's ground plane, so the
// pattern stays put while the camera runs over it.
constexpr const char* kRipples = R"(
vec3 ShadeFeature(vec3 rgb) {
  float w = sin(vWorld.x * 1.7 + uTime * 2.1) * sin(vWorld.z * 1.1 + uTime * 1.6);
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
