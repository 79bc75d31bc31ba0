// The scene's vertex shader; with SKINNED it deforms the mesh by its bones
// (up to 32), the weights of each vertex in attributes 4 and 5, as
// SkinnedMeshRenderer::SkinVertices does on the CPU. With LIT it works out
// the light's and the view's angle to the surface at each vertex, so a pixel
// only turns them into the toon bands: on software GL, normalising and
// lighting per pixel cost about three times all the rest of the frame. A
// shader's feature (FEATURE) gets the world position and normal per pixel.
// Each instance brings its material's colour (attribute 13) and, unskinned,
// its model and normal matrices (attributes 6 to 12), so one call draws every
// copy of a mesh in looks that differ only in colour.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uTexST;
layout(location = 13) in vec4 aTint;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vTint;
#ifdef FEATURE
out vec3 vNormal;
out vec3 vWorld;
#endif
#ifdef LIT
uniform vec3 uLightDir;
uniform vec3 uCameraPos;
out vec2 vFacing;  // the normal's cosine to the light and to the view, front side
#endif
#ifdef SKINNED
layout(location = 4) in vec4 aBoneIndex;
layout(location = 5) in vec4 aBoneWeight;
// Each bone's matrix without its last row (always 0 0 0 1), stored as rows:
// a vertex fetches three vectors per bone by a computed index, not four, and
// on software GL those fetches are most of a skinned vertex's cost.
uniform mat3x4 uBones[32];
uniform mat4 uUnweighted;
#else
layout(location = 6) in mat4 aModel;
layout(location = 10) in mat3 aNormalMat;
#endif
void main() {
  vec3 normal;
#ifdef SKINNED
  float total = dot(aBoneWeight, vec4(1.0));
  vec4 w;
  if (total > 0.0) {
    mat3x4 s = uBones[int(aBoneIndex.x)] * aBoneWeight.x + uBones[int(aBoneIndex.y)] * aBoneWeight.y +
               uBones[int(aBoneIndex.z)] * aBoneWeight.z + uBones[int(aBoneIndex.w)] * aBoneWeight.w;
    w = vec4((vec4(aPos, 1.0) * s) / total, 1.0);
    normal = vec4(aNormal, 0.0) * s;
  } else {
    w = uUnweighted * vec4(aPos, 1.0);
    normal = mat3(uUnweighted) * aNormal;
  }
#else
  vec4 w = aModel * vec4(aPos, 1.0);
  normal = aNormalMat * aNormal;
#endif
#ifdef FEATURE
  vNormal = normal;
  vWorld = w.xyz;
#endif
#ifdef LIT
  vec3 n = normalize(normal);
  vFacing = vec2(dot(n, -uLightDir), dot(n, normalize(uCameraPos - w.xyz)));
#endif
  // Mesh uvs count v from the bottom of the image, as content is authored;
  // textures store their first row at the top, so v is turned over here.
  vec2 uv = aUv * uTexST.xy + uTexST.zw;
  vUv = vec2(uv.x, 1.0 - uv.y);
  vColor = aColor;
  vTint = aTint;
  gl_Position = uViewProj * w;
}
