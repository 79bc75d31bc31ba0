#pragma once
// Painting mode: an object held in painting mode is drawn into a texture of
// its own, its paint event fires, and the texture is what the screen shows.

namespace toolkit {
class UIObject;
class Painter;
void PaintIntoTexture(UIObject& obj, Painter& screen);
}  // namespace toolkit
