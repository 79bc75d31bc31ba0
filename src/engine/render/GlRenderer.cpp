// The GL ES 3.0 renderer. Sections: shader sources; GPU caches (textures,
// meshes, scene programs); the 3D pass (mesh draws, particles); the 2D pass;
// reading pixels back. It draws what the frame's DrawList holds, in its order.

#include "engine/render/GlRenderer.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Pmr.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// --- shader sources --------------------------------------------------------------

// The scene's vertex shader; with SKINNED it deforms the mesh by its bones
// (up to 32), the weights of each vertex in attributes 4 and 5, as
// SkinnedMeshRenderer::SkinVertices does on the CPU. With LIT it works out
// the light's and the view's angle to the surface at each vertex, so a pixel
// only turns them into the toon bands: on software GL, normalising and
// lighting per pixel cost about three times all the rest of the frame. A
// shader's feature (FEATURE) gets the world position and normal per pixel.
const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
out vec2 vUv;
out vec4 vColor;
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
  vec4 w = uModel * vec4(aPos, 1.0);
  normal = uNormalMat * aNormal;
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
  gl_Position = uViewProj * w;
}
)";

// The scene's fragment shader comes in three pieces: the declarations, a
// shader's own feature code (see ShaderInfo::featureGlsl), then main().
// Full precision: software GL takes medium precision as half floats, which
// the processor has no arithmetic for, and converting every value back and
// forth made the lit pixels about twice as dear. Full precision also matches
// the vertex shader, which shares uLightDir and uCameraPos.
const char* kSceneFsDeclarations = R"(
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
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uTime;
out vec4 oColor;
)";

// Toon shading: the light's share falls into two soft steps, so forms read as
// flat coloured areas; a soft rim light keeps silhouettes apart from the track.
// Software GL is bound by the work per pixel, so each program is built for one
// case (lit or not, textured or not) instead of branching on uniforms: an
// untextured draw samples nothing, an unlit one lights nothing, and a mesh
// without vertex colours (white) leaves them out.
const char* kSceneFsMain = R"(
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
)";

// What a scene program is built for, as bits.
enum SceneVariant : uint8_t { kLit = 1, kTextured = 2, kSkinned = 4, kColored = 8 };

std::string SceneVertexSource(uint8_t variant, bool feature) {
  std::string src = "#version 300 es\n";
  if (variant & kSkinned) src += "#define SKINNED\n";
  if (variant & kLit) src += "#define LIT\n";
  if (feature) src += "#define FEATURE\n";
  src += kSceneVs;
  return src;
}

std::string SceneFragmentSource(const std::string& feature, uint8_t variant) {
  std::string src = "#version 300 es\n";
  if (variant & kLit) src += "#define LIT\n";
  if (variant & kTextured) src += "#define TEXTURED\n";
  if (variant & kColored) src += "#define COLORED\n";
  if (!feature.empty()) src += "#define FEATURE\n";
  src += kSceneFsDeclarations;
  src += feature;
  src += kSceneFsMain;
  return src;
}

const char* k2dVs = R"(#version 300 es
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
)";

// Mode 1 samples 8-bit glyph coverage as alpha; mode 0 is a colour image.
const char* k2dFs = R"(#version 300 es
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
)";

GLuint Compile(GLenum type, const char* src, std::string& why) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    why = fmt::format("shader does not compile: {}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& why) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, why);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, why);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    why = fmt::format("shader does not link: {}", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// What a draw's code depends on in a texture it samples, as the software
// driver builds a draw's code for it: format, filtering, wrapping and whether
// each side is a power of two. 0 stands for sampling nothing.
uint8_t SamplingState(int width, int height, bool linear, bool repeat, bool coverage) {
  const auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  return static_cast<uint8_t>(1 | (linear ? 2 : 0) | (repeat ? 4 : 0) | (pow2(width) ? 8 : 0) |
                              (pow2(height) ? 16 : 0) | (coverage ? 32 : 0));
}

// The draw states a program has been drawn with: one bit per sampling state,
// blended or not.
struct MetStates {
  uint64_t bits[2] = {0, 0};
  bool Has(bool blended, uint8_t sampling) const { return (bits[blended ? 1 : 0] >> (sampling & 63)) & 1; }
  // Whether the state is new to it (and from now on met).
  bool Meet(bool blended, uint8_t sampling) {
    if (Has(blended, sampling)) return false;
    bits[blended ? 1 : 0] |= uint64_t{1} << (sampling & 63);
    return true;
  }
};

struct GpuTexture {
  std::weak_ptr<Texture> source;
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
  uint8_t sampling = 0;  // see SamplingState
};

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vbo = 0, ebo = 0;
  GLuint weights = 0;  // bone indices and weights per vertex, for skinning while drawn (0: none)
  uint64_t version = 0;
  bool colored = false;                                  // has vertex colours of its own
  std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
  int64_t bytes = 0;                                     // vertex and index buffers together
};

// A scene program: one variant, plain or with one shader's feature built in.
// It remembers the uniforms it was last given, so draws set only what changed.
struct SceneProgram {
  GLuint id = 0;
  const ShaderInfo* info = nullptr;  // the shader whose feature it carries (null: plain)
  uint8_t variant = 0;
  std::string feature;    // the feature code it was built from
  bool failed = false;    // that code does not build: the plain program stands in
  std::string why;        // and why not
  int frameChecked = -1;  // the frame its feature code was last compared with the shader's
  GLint model = -1, viewProj = -1, normalMat = -1, texST = -1, tex = -1, color = -1, lightDir = -1, lightColor = -1,
        ambient = -1, cameraPos = -1, time = -1, bones = -1, unweighted = -1;
  // The locations of the feature's own uniforms, in the shader's order, and whether each is a float.
  std::vector<std::pair<GLint, bool>> uniforms;
  int frameSet = -1;      // the frame whose camera, light and time it holds
  bool hasModel = false;  // whether `lastModel` is what uModel holds
  Matrix4x4 lastModel{1.0f};
  // The material whose colour, scale and properties it holds (null: none).
  const Material* lastMaterial = nullptr;
  int lastMaterialId = -1;
  uint64_t lastMaterialVersion = 0;
  const SkinDraw* lastSkin = nullptr;  // whose bones it holds this frame
  MetStates met;                       // the states it was drawn with
};

bool BuildSceneProgram(SceneProgram& p, const std::string& feature, const std::vector<ShaderUniform>& uniforms,
                       uint8_t variant, std::string& why) {
  const std::string vs = SceneVertexSource(variant, !feature.empty()), fs = SceneFragmentSource(feature, variant);
  p.id = Link(vs.c_str(), fs.c_str(), why);
  p.variant = variant;
  p.feature = feature;
  p.frameSet = -1;
  p.hasModel = false;
  p.lastMaterial = nullptr;
  p.lastSkin = nullptr;
  p.met = MetStates{};  // new code: the driver builds it afresh
  p.uniforms.clear();
  if (!p.id) return false;
  auto U = [&p](const char* n) { return glGetUniformLocation(p.id, n); };
  p.model = U("uModel"), p.viewProj = U("uViewProj"), p.normalMat = U("uNormalMat"), p.texST = U("uTexST");
  p.tex = U("uTex"), p.color = U("uColor"), p.lightDir = U("uLightDir"), p.lightColor = U("uLightColor");
  p.ambient = U("uAmbient"), p.cameraPos = U("uCameraPos"), p.time = U("uTime");
  p.bones = U("uBones"), p.unweighted = U("uUnweighted");
  for (const ShaderUniform& u : uniforms)
    p.uniforms.emplace_back(U(u.property.c_str()), u.kind == ShaderUniform::Kind::Float);
  return true;
}

// Whether a cache entry was made for this very object, not merely one at the
// same address: compared without touching the counts.
template <class T>
bool SameOwner(const std::weak_ptr<T>& entry, const std::shared_ptr<T>& object) {
  return !entry.owner_before(object) && !object.owner_before(entry);
}

// The normal matrix, the inverse transpose of the model's 3x3, from its
// cofactors: one division instead of a general inverse.
glm::mat3 NormalMatrix(const Matrix4x4& model, float& det) {
  const glm::mat3 a(model);
  const glm::mat3 cof(glm::cross(a[1], a[2]), glm::cross(a[2], a[0]), glm::cross(a[0], a[1]));
  det = glm::dot(a[0], cof[0]);
  return std::abs(det) > 1e-20f ? cof * (1.0f / det) : cof;
}

}  // namespace

// A buffer whose storage is kept and grown, so a frame's data is copied into
// it in place instead of the driver allocating storage for every upload.
struct StreamBuffer {
  GLuint id = 0;
  GLsizeiptr capacity = 0;
  // Binds it to `target` and copies `bytes` in.
  void Upload(GLenum target, const void* data, GLsizeiptr bytes) {
    glBindBuffer(target, id);
    if (bytes > capacity) {
      capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
      glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
  }
};

struct GlRenderer::Impl {
  // Every scene program made: the plain variants and each feature's, found by
  // a short walk (a handful exist), never by name.
  std::vector<std::unique_ptr<SceneProgram>> programs;
  SceneProgram* current = nullptr;
  GLuint uiProgram = 0;
  struct {
    GLint scale, offset, surface, tex, mode;
  } uu{};
  GLuint white = 0, glyphs = 0, particleTex = 0;
  uint8_t whiteSampling = 0, glyphSampling = 0, particleSampling = 0;
  MetStates uiMet;
  StreamBuffer uiVbo, uiEbo, particleVbo, particleEbo;
  // One vertex, zero bone weights for it and a triangle of it, for warm draws.
  GLuint warmVbo = 0, warmWeights = 0, warmEbo = 0;
  // The caches' entries come from a pool of their own: a texture or mesh new
  // mid-race takes the place of one gone instead of asking the heap.
  pmr::unsynchronized_pool_resource cachePool;
  pmr::unordered_map<const Texture*, GpuTexture> textures{&cachePool};
  pmr::unordered_map<const Mesh*, GpuMesh> meshes{&cachePool};
  // The buffers of skins deformed before drawing, one for each of a list's
  // skins (refilled every frame).
  std::vector<StreamBuffer> skinSlots;
  std::vector<SceneVertex> scratch;
  std::vector<uint32_t> indexScratch;
  std::vector<float> weightScratch;
  std::vector<float> boneRows;             // a skin's bone matrices as uBones takes them
  std::vector<const GpuMesh*> drawMeshes;  // the GPU mesh of each of the list's draws
  std::vector<GLuint> skinVbos;            // the buffer of each of the list's skins
  // What the context has bound now, so a draw changes only what differs.
  GLuint boundTexture = 0, boundVbo = 0, boundEbo = 0, boundWeights = 0;
  bool blending = false, culling = false, mirrored = false;
  bool particlesWarmed = false;  // the particle pass has been drawn with once
  int warmFrame = -1;            // the frame the warm triangle was placed for
  // Draws of this frame in a state met for the first time: the other states
  // of their pairing are drawn unseen after the meshes.
  std::vector<size_t> firstDraws;
  RenderStats stats;
  int frame = 0;
  // The multisampled target the frame is drawn into before it is resolved.
  int samples = 1;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  int msWidth = 0, msHeight = 0;

  ~Impl() {
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [k, m] : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ebo);
      if (m.weights) glDeleteBuffers(1, &m.weights);
    }
    for (StreamBuffer& b : skinSlots) glDeleteBuffers(1, &b.id);
    GLuint tex[3] = {white, glyphs, particleTex};
    glDeleteTextures(3, tex);
    GLuint buf[7] = {uiVbo.id, uiEbo.id, particleVbo.id, particleEbo.id, warmVbo, warmWeights, warmEbo};
    glDeleteBuffers(7, buf);
    for (auto& p : programs)
      if (p->id) glDeleteProgram(p->id);
    if (uiProgram) glDeleteProgram(uiProgram);
    DropMultisample();
  }

  // --- the multisampled target -------------------------------------------------------

  void DropMultisample() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    GLuint rb[2] = {msColor, msDepth};
    glDeleteRenderbuffers(2, rb);
    msFbo = msColor = msDepth = 0;
    msWidth = msHeight = 0;
  }

  // Binds the multisampled target of that size, made or resized on demand;
  // false (and multisampling off from now on) when the context cannot make it.
  bool BindMultisample(int width, int height) {
    if (samples < 2) return false;
    if (msFbo && msWidth == width && msHeight == height) {
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
      return true;
    }
    DropMultisample();
    glGenFramebuffers(1, &msFbo);
    glGenRenderbuffers(1, &msColor);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning(fmt::format("Drawing without multisampling: no {}-sample target of {}x{}", samples, width, height));
      DropMultisample();
      samples = 1;
      return false;
    }
    msWidth = width;
    msHeight = height;
    return true;
  }

  // --- GPU caches ------------------------------------------------------------------

  static GLuint MakeTexture(int w, int h, GLenum format, const void* pixels, bool linear, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return id;
  }

  // The list's texture uploads: a texture new to the GPU, or its pixels changed.
  void ApplyTextureUpload(const TextureUpload& u) {
    GpuTexture& g = textures[u.texture.get()];
    if (g.id && g.source.lock() != u.texture) {
      // The address was reused by a new texture.
      glDeleteTextures(1, &g.id);
      g = GpuTexture{};
    }
    if (!g.id) {
      g.source = u.texture;
      g.id = MakeTexture(u.width, u.height, GL_RGBA, u.pixels.data(), u.linear, u.repeat);
    } else {
      glBindTexture(GL_TEXTURE_2D, g.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (g.width == u.width && g.height == u.height)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, u.pixels.data());
      else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, u.width, u.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, u.pixels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, u.linear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, u.linear ? GL_LINEAR : GL_NEAREST);
    }
    boundTexture = g.id;
    g.version = u.version;
    g.width = u.width;
    g.height = u.height;
    g.sampling = SamplingState(u.width, u.height, u.linear, u.repeat, false);
    ++stats.textureUploads;
  }

  // The GL texture of a texture the list shows (uploaded by now), white for
  // none, and its sampling state.
  GLuint TextureFor(const std::shared_ptr<Texture>& tex, uint8_t& sampling) {
    sampling = whiteSampling;
    if (!tex) return white;
    const auto it = textures.find(tex.get());
    if (it == textures.end() || !it->second.id) return white;
    sampling = it->second.sampling;
    return it->second.id;
  }

  // Whether the driver has built no code for the state yet (counted: it does now).
  bool Meet(MetStates& met, bool blended, uint8_t sampling) {
    if (!met.Meet(blended, sampling)) return false;
    ++stats.newDrawStates;
    return true;
  }

  // The list's mesh uploads: a mesh new to the GPU, or changed.
  void ApplyMeshUpload(const MeshUpload& u) {
    GpuMesh& g = meshes[u.mesh.get()];
    if (g.vbo && !SameOwner(g.source, u.mesh)) {
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ebo);
      if (g.weights) glDeleteBuffers(1, &g.weights);
      g = GpuMesh{};
    }
    if (!g.vbo) {
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    g.source = u.mesh;
    g.version = u.version;
    g.colored = u.colored;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(u.vertices.size() * sizeof(SceneVertex)), u.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(u.indices.size() * sizeof(uint32_t)),
                 u.indices.data(), GL_STATIC_DRAW);
    // A mesh without vertices draws nothing.
    g.submeshes.clear();
    if (!u.vertices.empty()) g.submeshes.assign(u.submeshes.begin(), u.submeshes.end());
    g.bytes = static_cast<int64_t>(u.vertices.size() * sizeof(SceneVertex) + u.indices.size() * sizeof(uint32_t));
    if (u.weights.empty()) {
      if (g.weights) glDeleteBuffers(1, &g.weights);
      g.weights = 0;
    } else {
      if (!g.weights) glGenBuffers(1, &g.weights);
      glBindBuffer(GL_ARRAY_BUFFER, g.weights);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(u.weights.size() * sizeof(float)), u.weights.data(),
                   GL_STATIC_DRAW);
      g.bytes += static_cast<int64_t>(u.weights.size() * sizeof(float));
    }
    ++stats.meshUploads;
  }

  // The GPU copy of a mesh the list draws (uploaded by now), null for none.
  const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    const auto it = meshes.find(mesh.get());
    return it != meshes.end() && it->second.vbo && SameOwner(it->second.source, mesh) ? &it->second : nullptr;
  }

  // Every upload the list carries, in the order they were prepared.
  void ApplyUploads(const DrawList& list) {
    for (size_t i = 0; i < list.textureUploadCount; ++i) ApplyTextureUpload(list.textureUploads[i]);
    for (size_t i = 0; i < list.meshUploadCount; ++i) ApplyMeshUpload(list.meshUploads[i]);
    if (list.glyphUpload.pending) {
      const GlyphUpload& g = list.glyphUpload;
      glBindTexture(GL_TEXTURE_2D, glyphs);
      boundTexture = glyphs;
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, g.width, g.height, 0, GL_RED, GL_UNSIGNED_BYTE, g.coverage.data());
      glyphSampling = SamplingState(g.width, g.height, true, false, true);
      ++stats.textureUploads;
    }
  }

  void PruneCaches() {
    for (auto it = textures.begin(); it != textures.end();)
      if (it->second.source.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    for (auto it = meshes.begin(); it != meshes.end();)
      if (it->second.source.expired()) {
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        if (it->second.weights) glDeleteBuffers(1, &it->second.weights);
        it = meshes.erase(it);
      } else {
        ++it;
      }
  }

  // The program for a draw: the variant for its lighting and texturing, with
  // its shader's feature built in (on first use), or the plain one when the
  // feature does not build. Feature code is compared with the shader's once a
  // frame, so code registered again draws from the next frame.
  SceneProgram& ProgramFor(const ShaderInfo* info, uint8_t variant) {
    if (info && info->featureGlsl.empty()) info = nullptr;
    SceneProgram* found = nullptr;
    for (auto& p : programs)
      if (p->info == info && p->variant == variant) {
        found = p.get();
        break;
      }
    if (!found) {
      programs.push_back(std::make_unique<SceneProgram>());
      found = programs.back().get();
      found->info = info;
      found->variant = variant;
    }
    SceneProgram& p = *found;
    if (p.frameChecked != frame) {
      p.frameChecked = frame;
      const std::string& code = info ? info->featureGlsl : p.feature;
      if ((!p.id && !p.failed) || p.feature != code) {
        // New, or registered again with other code.
        if (p.id) glDeleteProgram(p.id);
        if (current == &p) current = nullptr;
        p.id = 0;
        static const std::vector<ShaderUniform> kNone;
        p.why.clear();
        p.failed = !BuildSceneProgram(p, code, info ? info->uniforms : kNone, variant, p.why);
        if (p.failed) {
          p.feature = code;  // reported once for this code
          if (info) Log::Error(fmt::format("Shader '{}': its feature is drawn without ({})", info->name, p.why));
        }
      }
    }
    if (p.failed) return info ? ProgramFor(nullptr, variant) : p;
    return p;
  }

  // Makes the program current, with this frame's camera, light and time.
  void Use(SceneProgram& p, const DrawList& list) {
    if (current == &p) return;
    glUseProgram(p.id);
    current = &p;
    if (p.frameSet == frame) return;
    p.frameSet = frame;
    p.lastSkin = nullptr;  // the list's skins are this frame's
    const DrawCamera& cam = list.camera;
    const DrawLight& light = list.light;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &cam.viewProj[0][0]);
    glUniform3f(p.lightDir, light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(p.lightColor, light.color.x, light.color.y, light.color.z);
    glUniform3f(p.ambient, light.ambient.x, light.ambient.y, light.ambient.z);
    glUniform3f(p.cameraPos, cam.position.x, cam.position.y, cam.position.z);
    glUniform1f(p.time, list.time);
    glUniform1i(p.tex, 0);
  }

  // --- warm draws ------------------------------------------------------------------

  // Readies the warm draws' triangle for this frame (once): one point in the
  // middle of the view, so no stage drops it before the last one whose code
  // depends on the state.
  void ReadyWarmTriangle(const DrawList& list) {
    if (warmFrame == frame) return;
    warmFrame = frame;
    const Vector4 mid = glm::inverse(list.camera.viewProj) * Vector4(0.0f, 0.0f, 0.5f, 1.0f);
    SceneVertex point{};
    for (int k = 0; k < 3; ++k) point.position[k] = mid[k] / mid.w;
    if (!warmVbo) {
      const float noWeights[8] = {};
      const uint32_t triangle[3] = {0, 0, 0};
      GLuint b[3];
      glGenBuffers(3, b);
      warmVbo = b[0], warmWeights = b[1], warmEbo = b[2];
      glBindBuffer(GL_ARRAY_BUFFER, warmWeights);
      glBufferData(GL_ARRAY_BUFFER, sizeof noWeights, noWeights, GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, warmEbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
      boundEbo = warmEbo;
    }
    glBindBuffer(GL_ARRAY_BUFFER, warmVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof point, &point, GL_DYNAMIC_DRAW);
    boundVbo = 0;  // its attributes are set when drawn with
  }

  // Draws, unseen, every state a material on a mesh can be drawn in that
  // nothing was drawn in yet: the material's program with its blending, the
  // blended plain program a fade turns it into, and for a skin both the
  // program deforming it while drawn and the plain one for when it is
  // deformed before (while a blend shape has weight). Each state is drawn
  // with one triangle of no area: nothing shows, but the driver builds its
  // code for the state now instead of when a race first needs it.
  void WarmPairing(const ShaderInfo* shader, const GpuMesh& gm, uint8_t sampling, GLuint tex, bool transparent,
                   bool skinned, bool blendShapes, const DrawList& list) {
    ReadyWarmTriangle(list);
    SetCulling(false, false);
    const bool whileDrawn = skinned && gm.weights, before = !skinned || blendShapes || !gm.weights;
    // A textured look also in its plain colour: content takes textures off
    // (a runner's tint, say), and the untextured states are few and shared.
    for (const uint8_t sampled : {sampling, uint8_t{0}}) {
      const uint8_t look = static_cast<uint8_t>((shader && !shader->lit ? 0 : kLit) | (sampled ? kTextured : 0) |
                                                (gm.colored ? kColored : 0));
      for (const uint8_t skinning : {uint8_t{kSkinned}, uint8_t{0}}) {
        if (skinning ? !whileDrawn : !before) continue;
        const uint8_t variant = look | skinning;
        WarmState(ProgramFor(shader, variant), transparent, sampled, tex, list);
        WarmState(ProgramFor(nullptr, variant), true, sampled, tex, list);
      }
      if (!sampling) break;
    }
  }

  void WarmState(SceneProgram& p, bool blended, uint8_t sampling, GLuint tex, const DrawList& list) {
    if (!Meet(p.met, blended, sampling)) return;
    Use(p, list);
    const Matrix4x4 identity(1.0f);
    if (p.variant & kSkinned) {
      glUniformMatrix4fv(p.unweighted, 1, GL_FALSE, &identity[0][0]);
      p.lastSkin = nullptr;
    } else if (!p.hasModel || p.lastModel != identity) {
      const glm::mat3 nm(1.0f);
      glUniformMatrix4fv(p.model, 1, GL_FALSE, &identity[0][0]);
      glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &nm[0][0]);
      p.lastModel = identity;
      p.hasModel = true;
    }
    SetBlending(blended);
    if (warmVbo != boundVbo) BindSceneVertices(warmVbo);
    BindWeights((p.variant & kSkinned) ? warmWeights : 0);
    BindIndices(warmEbo);
    if (sampling) BindTexture(tex);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  }

  // The list's warm draws: the looks of the level, shown or not.
  void Warm(const DrawList& list) {
    for (const WarmDraw& w : list.warmDraws) {
      const GpuMesh* gm = MeshFor(w.mesh);
      if (!gm) continue;
      uint8_t sampling = 0;
      const GLuint tex = w.texture ? TextureFor(w.texture, sampling) : 0;
      if (!w.texture) sampling = 0;
      WarmPairing(w.shader, *gm, sampling, tex, w.transparent, w.skinned, w.blendShapes, list);
    }
  }

  // --- the 3D pass -----------------------------------------------------------------

  void BindSceneVertices(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    boundVbo = vbo;
    const GLsizei stride = sizeof(SceneVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  }

  void BindTexture(GLuint id) {
    if (id == boundTexture) return;
    glBindTexture(GL_TEXTURE_2D, id);
    boundTexture = id;
  }

  // Attributes 4 and 5 read a skinned mesh's bone indices and weights; off (0)
  // for every other draw.
  void BindWeights(GLuint id) {
    if (id == boundWeights) return;
    if (id) {
      if (!boundWeights) {
        glEnableVertexAttribArray(4);
        glEnableVertexAttribArray(5);
      }
      glBindBuffer(GL_ARRAY_BUFFER, id);
      glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
      glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    } else {
      glDisableVertexAttribArray(4);
      glDisableVertexAttribArray(5);
    }
    boundWeights = id;
  }

  void BindIndices(GLuint id) {
    if (id == boundEbo) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    boundEbo = id;
  }

  void SetBlending(bool on) {
    if (on == blending) return;
    blending = on;
    if (on) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
  }

  // Back faces of closed meshes are skipped: they never show, and on software
  // GL every covered pixel costs. A mirroring model turns the winding over.
  void SetCulling(bool on, bool mirror) {
    if (on != culling) {
      culling = on;
      if (on)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
    }
    if (on && mirror != mirrored) {
      mirrored = mirror;
      // See DrawScene: unmirrored fronts arrive clockwise.
      glFrontFace(mirror ? GL_CCW : GL_CW);
    }
  }

  // Uploads the frame's skins and every mesh a draw needs, before drawing.
  // A skin's buffer keeps its storage, so each frame only copies into it.
  void Upload(const DrawList& list) {
    skinVbos.clear();
    for (const SkinDraw& skin : list.skins) {
      if (skin.vertexCount == 0) {
        skinVbos.push_back(0);  // deformed while drawn
        continue;
      }
      if (skinVbos.size() >= skinSlots.size()) skinSlots.resize(skinVbos.size() + 1);
      StreamBuffer& b = skinSlots[skinVbos.size()];
      if (!b.id) glGenBuffers(1, &b.id);
      b.Upload(GL_ARRAY_BUFFER, list.skinVertices.data() + skin.firstVertex,
               static_cast<GLsizeiptr>(skin.vertexCount * sizeof(SceneVertex)));
      skinVbos.push_back(b.id);
    }
    drawMeshes.clear();
    const Mesh* last = nullptr;
    const GpuMesh* lastGpu = nullptr;
    for (const MeshDraw& d : list.meshes) {
      // Submeshes of one mesh follow each other often: one look-up serves them.
      if (d.mesh.get() != last) {
        last = d.mesh.get();
        lastGpu = MeshFor(d.mesh);
      }
      drawMeshes.push_back(lastGpu);
    }
  }

  void DrawScene(const DrawList& list, int width, int height) {
    const Color bg = list.camera.background;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!list.hasCamera) return;

    Upload(list);
    current = nullptr;
    boundTexture = boundVbo = boundEbo = boundWeights = 0;
    glDisableVertexAttribArray(4);
    glDisableVertexAttribArray(5);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    blending = culling = mirrored = false;
    // Meshes wind their fronts counter-clockwise in the world's left-handed
    // axes (x right, y up, z ahead); the view turns that into GL's right-handed
    // space, a mirror, so fronts arrive clockwise on screen. Without this the
    // shader takes every front for a back and turns its normal away from the light.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (int a = 0; a < 4; ++a) glEnableVertexAttribArray(static_cast<GLuint>(a));
    Warm(list);
    for (size_t i = 0; i < list.meshes.size(); ++i) {
      const MeshDraw& d = list.meshes[i];
      const GpuMesh* gm = drawMeshes[i];
      if (!gm || d.submesh >= static_cast<int>(gm->submeshes.size())) continue;
      const auto [first, count] = gm->submeshes[static_cast<size_t>(d.submesh)];
      // Triangles with indices out of range were dropped on upload; nothing may be left.
      if (count == 0) continue;
      SetBlending(d.transparent);
      // A skin with bones is deformed while drawn, from the mesh's own vertices.
      const SkinDraw* skin = d.skin >= 0 ? &list.skins[static_cast<size_t>(d.skin)] : nullptr;
      const bool gpuSkin = skin && !skin->bones.empty() && gm->weights;
      if (skin && !gpuSkin && !skinVbos[static_cast<size_t>(d.skin)]) continue;  // nothing deformed to draw
      const GLuint vbo = skin && !gpuSkin ? skinVbos[static_cast<size_t>(d.skin)] : gm->vbo;
      if (vbo != boundVbo) BindSceneVertices(vbo);
      BindWeights(gpuSkin ? gm->weights : 0);
      BindIndices(gm->ebo);
      if (d.look < 0) continue;
      const DrawLook& look = list.looks[static_cast<size_t>(d.look)];
      const uint8_t variant =
          static_cast<uint8_t>((d.shader && !d.shader->lit ? 0 : kLit) | (look.texture ? kTextured : 0) |
                               (gpuSkin ? kSkinned : 0) | (gm->colored ? kColored : 0));
      SceneProgram& p = ProgramFor(d.shader, variant);
      Use(p, list);
      if (gpuSkin && p.lastSkin != skin) {
        p.lastSkin = skin;
        // The top three rows of each matrix, one after the other (a column of uBones each).
        boneRows.resize(skin->bones.size() * 12);
        for (size_t b = 0; b < skin->bones.size(); ++b)
          for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
              boneRows[b * 12 + static_cast<size_t>(row * 4 + col)] = skin->bones[b][col][row];
        glUniformMatrix3x4fv(p.bones, static_cast<GLsizei>(skin->bones.size()), GL_FALSE, boneRows.data());
        glUniformMatrix4fv(p.unweighted, 1, GL_FALSE, &skin->unweighted[0][0]);
      }
      float det = 1.0f;
      if (!p.hasModel || std::memcmp(&p.lastModel, &d.model, sizeof(Matrix4x4)) != 0) {
        const glm::mat3 normalMat = NormalMatrix(d.model, det);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.model[0][0]);
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &normalMat[0][0]);
        p.lastModel = d.model;
        p.hasModel = true;
      } else if (d.closed && !d.transparent) {
        det = glm::determinant(glm::mat3(d.model));
      }
      // A blended closed mesh shows its far side through its near one, so only opaque ones lose their backs.
      SetCulling(d.closed && !d.transparent, det < 0);
      // The same material at the same version has the same values.
      if (p.lastMaterial != look.material || p.lastMaterialId != look.instanceId ||
          p.lastMaterialVersion != look.version) {
        p.lastMaterial = look.material;
        p.lastMaterialId = look.instanceId;
        p.lastMaterialVersion = look.version;
        glUniform4f(p.texST, look.texST.x, look.texST.y, look.texST.z, look.texST.w);
        glUniform4f(p.color, look.color.r, look.color.g, look.color.b, look.color.a);
        const Vector4* values = list.lookUniforms.data() + look.firstUniform;
        // A plain program standing in for a feature that does not build has none of its uniforms.
        for (size_t u = 0; u < p.uniforms.size() && u < look.uniformCount; ++u) {
          const auto [loc, isFloat] = p.uniforms[u];
          if (isFloat)
            glUniform1f(loc, values[u].x);
          else
            glUniform4fv(loc, 1, &values[u].x);
        }
      }
      uint8_t sampling = 0;
      if (look.texture) BindTexture(TextureFor(look.texture, sampling));
      if (!(variant & kTextured)) sampling = 0;
      if (Meet(p.met, d.transparent, sampling)) firstDraws.push_back(i);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(count / 3);
    }
    // A look first drawn here (a material set after the level was built)
    // brings the other states it can take, so none waits for the race.
    for (const size_t i : firstDraws) {
      const MeshDraw& d = list.meshes[i];
      const DrawLook& look = list.looks[static_cast<size_t>(d.look)];
      uint8_t sampling = 0;
      const GLuint tex = look.texture ? TextureFor(look.texture, sampling) : 0;
      if (!look.texture) sampling = 0;
      WarmPairing(d.shader, *drawMeshes[i], sampling, tex, d.transparent, d.skin >= 0, d.blendShapes, list);
    }
    firstDraws.clear();
    SetCulling(false, false);
    BindWeights(0);
    DrawParticles(list);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    blending = false;
    for (int a = 0; a < 4; ++a) glDisableVertexAttribArray(static_cast<GLuint>(a));
  }

  // Cards show their shaded colour plainly; dots sample the soft dot.
  void BindParticleLook(SceneProgram& p, bool cards) {
    BindTexture(cards ? white : particleTex);
    Meet(p.met, true, cards ? whiteSampling : particleSampling);
  }

  // Particle quads, unlit and alpha-blended, in one draw per system.
  void DrawParticles(const DrawList& list) {
    // The driver builds its code for a draw state when the state is first
    // drawn with: in the first frame with a scene, the particle pass draws one
    // triangle of no area, so the first puff of a race does not pay for that.
    const bool warm = list.particles.empty();
    if (warm && particlesWarmed) return;
    particlesWarmed = true;
    SceneProgram& p = ProgramFor(nullptr, kTextured | kColored);
    Use(p, list);
    SetBlending(true);
    const Matrix4x4 identity(1.0f);
    if (!p.hasModel || p.lastModel != identity) {
      const glm::mat3 nm(1.0f);
      glUniformMatrix4fv(p.model, 1, GL_FALSE, &identity[0][0]);
      glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &nm[0][0]);
      p.lastModel = identity;
      p.hasModel = true;
    }
    p.lastMaterial = nullptr;
    glUniform4f(p.texST, 1, 1, 0, 0);
    glUniform4f(p.color, 1, 1, 1, 1);
    if (warm) {
      static const SceneVertex kPoint{};
      static const uint32_t kNoArea[3] = {0, 0, 0};
      particleVbo.Upload(GL_ARRAY_BUFFER, &kPoint, sizeof kPoint);
      BindSceneVertices(particleVbo.id);
      particleEbo.Upload(GL_ELEMENT_ARRAY_BUFFER, kNoArea, sizeof kNoArea);
      boundEbo = particleEbo.id;
      // Both looks: the soft dot and the plain card.
      for (const bool cards : {false, true}) {
        BindParticleLook(p, cards);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
      }
      return;
    }
    particleVbo.Upload(GL_ARRAY_BUFFER, list.particleVertices.data(),
                       static_cast<GLsizeiptr>(list.particleVertices.size() * sizeof(SceneVertex)));
    BindSceneVertices(particleVbo.id);
    particleEbo.Upload(GL_ELEMENT_ARRAY_BUFFER, list.particleIndices.data(),
                       static_cast<GLsizeiptr>(list.particleIndices.size() * sizeof(uint32_t)));
    boundEbo = particleEbo.id;
    for (const ParticleDraw& pd : list.particles) {
      BindParticleLook(p, pd.cards);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pd.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(pd.firstIndex) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(pd.indexCount / 3);
    }
  }

  // --- the 2D pass -----------------------------------------------------------------

  void DrawUi(const DrawList& list, int width, int height) {
    if (list.uiIndices.empty()) return;
    const float scale = list.uiScale;
    const Vector2 off = list.uiOffset;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    current = nullptr;
    glUniform2f(uu.scale, scale, scale);
    glUniform2f(uu.offset, off.x, off.y);
    glUniform2f(uu.surface, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uu.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    uiVbo.Upload(GL_ARRAY_BUFFER, list.uiVertices.data(),
                 static_cast<GLsizeiptr>(list.uiVertices.size() * sizeof(UiVertex)));
    uiEbo.Upload(GL_ELEMENT_ARRAY_BUFFER, list.uiIndices.data(),
                 static_cast<GLsizeiptr>(list.uiIndices.size() * sizeof(uint32_t)));
    boundVbo = uiVbo.id;
    boundEbo = uiEbo.id;
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
    int mode = -1;
    bool scissor = false;
    GLint box[4] = {-1, -1, -1, -1};
    for (const UiBatch& b : list.uiBatches) {
      // Clip rectangles are in design pixels; the scissor box is in surface pixels from the bottom.
      const float x0 = std::max(0.0f, b.clip.x * scale + off.x), y0 = std::max(0.0f, b.clip.y * scale + off.y);
      const float x1 = std::min(static_cast<float>(width), b.clip.xMax() * scale + off.x);
      const float y1 = std::min(static_cast<float>(height), b.clip.yMax() * scale + off.y);
      if (x1 <= x0 || y1 <= y0) continue;
      if (!scissor) {
        glEnable(GL_SCISSOR_TEST);
        scissor = true;
      }
      const GLint want[4] = {static_cast<GLint>(std::floor(x0)), static_cast<GLint>(std::floor(height - y1)),
                             static_cast<GLint>(std::ceil(x1 - x0)), static_cast<GLint>(std::ceil(y1 - y0))};
      if (std::memcmp(want, box, sizeof box) != 0) {
        glScissor(want[0], want[1], want[2], want[3]);
        std::memcpy(box, want, sizeof box);
      }
      GLuint tex = white;
      uint8_t sampling = whiteSampling;
      if (b.image == UiImage::Glyphs) {
        tex = glyphs;
        sampling = glyphSampling;
      } else if (b.image == UiImage::Texture) {
        tex = TextureFor(b.texture, sampling);
      }
      BindTexture(tex);
      Meet(uiMet, true, sampling);
      const int wantMode = b.image == UiImage::Glyphs ? 1 : 0;
      if (wantMode != mode) {
        glUniform1i(uu.mode, wantMode);
        mode = wantMode;
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(b.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    for (GLuint a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
  }
};

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Initialise(std::string& why, int samples) {
  Impl& m = *_impl;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  m.samples = std::max(1, std::min(samples, static_cast<int>(maxSamples)));
  // The lit, textured scene program stands for them all: if it builds, they do.
  SceneProgram& scene = m.ProgramFor(nullptr, kLit | kTextured | kColored);
  if (scene.failed) {
    why = scene.why;
    return false;
  }
  m.uiProgram = Link(k2dVs, k2dFs, why);
  if (!m.uiProgram) return false;
  auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  m.uu = {U(m.uiProgram, "uScale"), U(m.uiProgram, "uOffset"), U(m.uiProgram, "uSurface"), U(m.uiProgram, "uTex"),
          U(m.uiProgram, "uMode")};
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  m.white = Impl::MakeTexture(1, 1, GL_RGBA, whitePixel, false, true);
  m.whiteSampling = SamplingState(1, 1, false, true, false);
  const uint8_t empty = 0;
  m.glyphs = Impl::MakeTexture(1, 1, GL_RED, &empty, true, false);
  m.glyphSampling = SamplingState(1, 1, true, false, true);
  // A soft round dot for particles.
  std::vector<uint8_t> dot(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
      const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* p = &dot[static_cast<size_t>(y * 32 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::min(255.0f, a * 2.0f * 255.0f));
    }
  m.particleTex = Impl::MakeTexture(32, 32, GL_RGBA, dot.data(), true, false);
  m.particleSampling = SamplingState(32, 32, true, false, false);
  m.boneRows.reserve(kMaxDrawnBones * 12);
  m.firstDraws.reserve(64);  // a look first met mid-race lists its draw without growing this
  glGenBuffers(1, &m.uiVbo.id);
  glGenBuffers(1, &m.uiEbo.id);
  glGenBuffers(1, &m.particleVbo.id);
  glGenBuffers(1, &m.particleEbo.id);
  return true;
}

void GlRenderer::RenderFrame(const DrawList& list, int width, int height) {
  Impl& m = *_impl;
  m.stats = RenderStats{};
  // Others may have drawn with the context since the last frame: nothing bound is taken as known.
  m.boundTexture = m.boundVbo = m.boundEbo = 0;
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  m.ApplyUploads(list);
  const bool multisampled = m.BindMultisample(width, height);
  m.DrawScene(list, width, height);
  m.DrawUi(list, width, height);
  if (multisampled) {
    // Resolve into the framebuffer the caller had bound; reads come from there.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    while (glGetError() != GL_NO_ERROR) {
    }
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    if (glGetError() != GL_NO_ERROR) {
      // The framebuffer does not take a resolve (another pixel format, say):
      // from now on, and for this frame again, it is drawn straight into.
      Log::Warning(fmt::format("Drawing without multisampling: the {}-sample frame cannot be resolved", m.samples));
      m.DropMultisample();
      m.samples = 1;
      m.stats = RenderStats{};
      m.DrawScene(list, width, height);
      m.DrawUi(list, width, height);
    }
  }
  if (++m.frame % 120 == 0) m.PruneCaches();
  // For tools (the backend publishes them); RGBA8 textures, so four bytes a pixel.
  for (const auto& [key, t] : m.textures) m.stats.textureBytes += int64_t{t.width} * t.height * 4;
  for (const auto& [key, g] : m.meshes) m.stats.meshBytes += g.bytes;
}

bool GlRenderer::ReadPixels(int width, int height, Texture& out) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  out.Resize(width, height);
  auto& px = out.MutablePixels();
  // GL's rows start at the bottom; images start at the top.
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = &raw[static_cast<size_t>(height - 1 - y) * width * 4];
    for (int x = 0; x < width; ++x)
      px[static_cast<size_t>(y) * width + x] = {src[x * 4], src[x * 4 + 1], src[x * 4 + 2], 255};
  }
  return true;
}

const RenderStats& GlRenderer::stats() const { return _impl->stats; }
int GlRenderer::samples() const { return _impl->samples; }

}  // namespace engine
