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
// The haze colour both looks meet in at the horizon.
#define VAVU_HAZE "vec3(0.86, 0.92, 0.97)"

constexpr const char* kSky = R"(
vec3 ShadeFeature(vec3 rgb) {
  vec3 d = normalize(vWorld - uCameraPos);
  float h = clamp(d.y * 2.2 + 0.02, 0.0, 1.0);
  vec3 horizon = )" VAVU_HAZE R"(;
  vec3 mid = vec3(0.55, 0.78, 0.96);
  vec3 top = uColor.rgb;
  return h < 0.35 ? mix(horizon, mid, h / 0.35) : mix(mid, top, (h - 0.35) / 0.65);
}
)";

constexpr const char* kSeaHaze = R"(
vec3 ShadeFeature(vec3 rgb) {
  float d = length(vWorld.xz - uCameraPos.xz);
  float k = clamp((d - 90.0) / 330.0, 0.0, 1.0);
  return mix(rgb, )" VAVU_HAZE R"(, k * k * (3.0 - 2.0 * k));
}
)";

// The gap's sea is a plane of 10 x 10 units scaled to the gap (uv 0..1 over
// it): dark along the walls, lighter in the middle, with swell bands moving.
constexpr const char* kGapDepth = R"(
vec3 ShadeFeature(vec3 rgb) {
  float side = min(vUv.x, 1.0 - vUv.x);
  float ends = min(vUv.y, 1.0 - vUv.y);
  float wall = smoothstep(0.0, 0.35, side) * smoothstep(0.0, 0.12, ends);
  float s = fract(vWorld.z * 0.22 - uTime * 0.25) * 2.0 - 1.0;
  float swell = 1.0 - abs(s);
  return rgb * (0.45 + 0.55 * wall) + vec3(0.05, 0.09, 0.12) * swell * wall;
}
)";
#undef VAVU_HAZE

}  // namespace

void RegisterWaterShader() {
  engine::ShaderInfo sky("Sky", 1000, /*transparent=*/false, /*lit=*/false);
  sky.featureGlsl = kSky;
  engine::Shader::Register(std::move(sky));
  engine::ShaderInfo sea("SeaHaze", 2000, /*transparent=*/false, /*lit=*/true);
  sea.featureGlsl = kSeaHaze;
  engine::Shader::Register(std::move(sea));
  engine::ShaderInfo gap("GapDepth", 2000, /*transparent=*/false, /*lit=*/true);
  gap.featureGlsl = kGapDepth;
  engine::Shader::Register(std::move(gap));
  engine::ShaderInfo water("Water", 3000, /*transparent=*/true, /*lit=*/true);
  water.featureGlsl = kRipples;
  engine::Shader::Register(std::move(water));
}

}  // namespace runner
