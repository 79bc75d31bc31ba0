// Toon shading: the light's share falls into two soft steps, so forms read as
// flat coloured areas; a soft rim light keeps silhouettes apart from the track.
// Software GL is bound by the work per pixel, so each program is built for one
// case (lit or not, textured or not) instead of branching on uniforms: an
// untextured draw samples nothing, an unlit one lights nothing, and a mesh
// without vertex colours (white) leaves them out.
void main() {
#ifdef TEXTURED
  vec4 base = texture(uTex, vUv) * uColor;
#else
  vec4 base = uColor;
#endif
#ifdef COLORED
  base *= vColor;
#endif
  vec3 rgb = base.rgb;
#ifdef LIT
  {
    // A back face seen (an open mesh) is lit as the side facing the camera.
    vec2 facing = gl_FrontFacing ? vFacing : -vFacing;
    float ndl = max(facing.x, 0.0);
    float band = smoothstep(0.0, 0.06, ndl) * 0.55 + smoothstep(0.42, 0.5, ndl) * 0.45;
    // The rim brightens the outer band of rounded forms towards white, more on
    // the lit side, so runners stand off the track without a drawn outline.
    float rim = smoothstep(0.55, 0.9, 1.0 - max(facing.y, 0.0)) * (0.18 + 0.22 * band);
    rgb = base.rgb * (uAmbient + uLightColor * band);
    rgb += rim * 0.5 * uLightColor * (0.35 + 0.65 * base.rgb);
  }
#endif
#ifdef FEATURE
  rgb = ShadeFeature(rgb);
#endif
  oColor = vec4(rgb, base.a);
}
