#pragma once
// The look of the track's water (Materials/TrackWater): lit and see-through
// like glass, with slow crossing ripples that brighten and darken it over
// time. Registered under the shader name "Water" with the other runner types.

namespace runner {
void RegisterWaterShader();
}  // namespace runner
