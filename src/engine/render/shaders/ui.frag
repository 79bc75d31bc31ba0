#version 300 es
// Mode 1 samples 8-bit glyph coverage as alpha; mode 0 is a colour image.
precision highp float;  // as the scene's: no half floats
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  oColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
