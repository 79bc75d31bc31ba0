// The scene's fragment shader comes in three pieces: the declarations, a
// shader's own feature code (see ShaderInfo::featureGlsl), then main().
// Full precision: software GL takes medium precision as half floats, which
// the processor has no arithmetic for, and converting every value back and
// forth made the lit pixels about twice as dear. Full precision also matches
// the vertex shader, which shares uLightDir and uCameraPos.
precision highp float;
in vec2 vUv;
in vec4 vColor;
#ifdef FEATURE
in vec3 vNormal;
in vec3 vWorld;
#endif
#ifdef LIT
in vec2 vFacing;
#endif
uniform sampler2D uTex;
// The material's colour, per instance; feature code knows it as uColor.
flat in vec4 vTint;
#define uColor vTint
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uTime;
out vec4 oColor;
