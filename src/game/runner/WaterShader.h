#pragma once
// The looks of the water and the sky around the track, registered with the
// other runner types:
//   "Water"    the track's water (Materials/TrackWater): lit and see-through
//              like glass, with slow crossing ripples over time.
//   "Sky"      unlit: a gradient by the view's height angle, a pale haze at
//              the horizon up to a deep blue overhead, whatever the screen's
//              shape (a tall screen sees more of it).
//   "SeaHaze"  the open sea: lit, fading into the horizon's haze with the
//              distance from the camera, so sea and sky meet without an edge.
//   "GapDepth" the sea far down a gap: darker toward the rock walls and with
//              slow swell bands, so the drop reads as deep water.

namespace runner {
void RegisterWaterShader();
}  // namespace runner
