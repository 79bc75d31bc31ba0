#pragma once
// What a display's covered edges (a notch, rounded corners, a home bar) take
// of a drawing surface placed somewhere on that display. A page knows the
// covered edges of its viewport (CSS env(safe-area-inset-*)) and where its
// canvas sits in it, both in CSS pixels; the game wants the canvas's clear
// part in drawable pixels from the bottom left.

#include "engine/Application.h"

namespace engine {

struct EdgeInsets {
  double top = 0, right = 0, bottom = 0, left = 0;
};

// A surface's place on the display, in the display's units, from its top left.
struct SurfacePlace {
  double left = 0, top = 0, width = 0, height = 0;
};

// The clear part of a `pixelWidth` x `pixelHeight` surface at `place` on a
// `displayWidth` x `displayHeight` display whose edges `covered` hides. Only
// what reaches over the surface counts (a letterboxed surface may clear the
// notch altogether); partly covered pixels count as covered. Never outside
// the surface, never negative.
Screen::SafeArea SafeAreaOfSurface(double displayWidth, double displayHeight, const EdgeInsets& covered,
                                   const SurfacePlace& place, int pixelWidth, int pixelHeight);

}  // namespace engine
