#version 300 es
// The 2D layer: vertices in design pixels, scaled and offset into the
// surface and turned into clip space with y pointing down.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;
uniform vec2 uOffset;
uniform vec2 uSurface;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec2 p = aPos * uScale + uOffset;
  gl_Position = vec4(p.x / uSurface.x * 2.0 - 1.0, 1.0 - p.y / uSurface.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
