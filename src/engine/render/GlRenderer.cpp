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
#include "engine/MemoryInfo.h"
#include "engine/Mesh.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// --- shader sources --------------------------------------------------------------

const char* kSceneVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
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
const char* kSceneFsDeclarations = R"(
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uLit;
uniform float uTime;
out vec4 oColor;
)";

// Toon shading: the light's share falls into two soft steps, so forms read as
// flat coloured areas; a soft rim light keeps silhouettes apart from the track.
const char* kSceneFsMain = R"(
void main() {
  vec4 base = texture(uTex, vUv) * uColor * vColor;
  vec3 rgb = base.rgb;
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float band = smoothstep(0.0, 0.06, ndl) * 0.55 + smoothstep(0.42, 0.5, ndl) * 0.45;
    vec3 v = normalize(uCameraPos - vWorld);
    // The rim brightens the outer band of rounded forms towards white, more on
    // the lit side, so runners stand off the track without a drawn outline.
    float rim = smoothstep(0.55, 0.9, 1.0 - max(dot(n, v), 0.0)) * (0.18 + 0.22 * band);
    rgb = base.rgb * (uAmbient + uLightColor * band);
    rgb += rim * 0.5 * uLightColor * (0.35 + 0.65 * base.rgb);
  }
#ifdef SHADE_FEATURE
  rgb = ShadeFeature(rgb);
#endif
  oColor = vec4(rgb, base.a);
}
)";

std::string SceneFragmentSource(const std::string& feature) {
  std::string src = "#version 300 es\n";
  if (!feature.empty()) src += "#define SHADE_FEATURE\n";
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
precision mediump float;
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

struct GpuTexture {
  std::weak_ptr<Texture> source;
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
};

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vbo = 0, ebo = 0;
  uint64_t version = 0;
  std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
  int64_t bytes = 0;                                     // vertex and index buffers together
};

// The scene program, plain or with one shader's feature built in.
struct SceneProgram {
  GLuint id = 0;
  std::string feature;  // the feature code it was built from
  bool failed = false;  // that code does not build: the plain program stands in
  GLint model = -1, viewProj = -1, normalMat = -1, texST = -1, tex = -1, color = -1, lightDir = -1, lightColor = -1,
        ambient = -1, cameraPos = -1, lit = -1, time = -1;
  std::vector<std::pair<GLint, ShaderUniform>> uniforms;
  int frameSet = -1;  // the frame whose camera, light and time it holds
};

bool BuildSceneProgram(SceneProgram& p, const std::string& feature, const std::vector<ShaderUniform>& uniforms,
                       std::string& why) {
  const std::string fs = SceneFragmentSource(feature);
  p.id = Link(kSceneVs, fs.c_str(), why);
  p.feature = feature;
  p.frameSet = -1;
  p.uniforms.clear();
  if (!p.id) return false;
  auto U = [&p](const char* n) { return glGetUniformLocation(p.id, n); };
  p.model = U("uModel"), p.viewProj = U("uViewProj"), p.normalMat = U("uNormalMat"), p.texST = U("uTexST");
  p.tex = U("uTex"), p.color = U("uColor"), p.lightDir = U("uLightDir"), p.lightColor = U("uLightColor");
  p.ambient = U("uAmbient"), p.cameraPos = U("uCameraPos"), p.lit = U("uLit"), p.time = U("uTime");
  for (const ShaderUniform& u : uniforms) p.uniforms.emplace_back(U(u.property.c_str()), u);
  return true;
}

}  // namespace

struct GlRenderer::Impl {
  SceneProgram scene;
  std::unordered_map<std::string, SceneProgram> featurePrograms;  // by shader name
  const SceneProgram* current = nullptr;
  GLuint uiProgram = 0;
  struct {
    GLint scale, offset, surface, tex, mode;
  } uu{};
  GLuint white = 0, glyphs = 0, particleTex = 0;
  uint32_t glyphVersion = 0;
  GLuint uiVbo = 0, uiEbo = 0, particleVbo = 0;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<int, GLuint> skinnedVbos;  // by renderer instance id
  std::vector<SceneVertex> scratch;
  std::vector<const GpuMesh*> drawMeshes;  // the GPU mesh of each of the list's draws
  std::vector<GLuint> skinVbos;            // the buffer of each of the list's skins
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
    }
    for (auto& [k, b] : skinnedVbos) glDeleteBuffers(1, &b);
    GLuint tex[3] = {white, glyphs, particleTex};
    glDeleteTextures(3, tex);
    GLuint buf[3] = {uiVbo, uiEbo, particleVbo};
    glDeleteBuffers(3, buf);
    if (scene.id) glDeleteProgram(scene.id);
    for (auto& [k, p] : featurePrograms)
      if (p.id) glDeleteProgram(p.id);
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

  // The GL texture for a CPU texture, uploaded again only when its pixels changed.
  GLuint TextureFor(const std::shared_ptr<Texture>& tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || tex->pixels().empty()) return white;
    GpuTexture& g = textures[tex.get()];
    if (g.id && g.source.lock() != tex) {
      // The address was reused by a new texture.
      glDeleteTextures(1, &g.id);
      g = GpuTexture{};
    }
    const bool linear = tex->filterMode == FilterMode::Bilinear;
    const bool repeat = tex->wrapMode == WrapMode::Repeat;
    if (!g.id) {
      g.source = tex;
      g.id = MakeTexture(tex->width(), tex->height(), GL_RGBA, tex->pixels().data(), linear, repeat);
      g.version = tex->version();
      g.width = tex->width();
      g.height = tex->height();
      ++stats.textureUploads;
    } else if (g.version != tex->version()) {
      glBindTexture(GL_TEXTURE_2D, g.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (g.width == tex->width() && g.height == tex->height())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
      else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->pixels().data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      g.version = tex->version();
      g.width = tex->width();
      g.height = tex->height();
      ++stats.textureUploads;
    }
    return g.id;
  }

  const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertices.empty()) return nullptr;
    GpuMesh& g = meshes[mesh.get()];
    if (g.vbo && g.source.lock() != mesh) {
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ebo);
      g = GpuMesh{};
    }
    if (g.vbo && g.version == mesh->version()) return &g;
    if (!g.vbo) {
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    g.source = mesh;
    g.version = mesh->version();
    InterleaveVertices(*mesh, nullptr, nullptr, scratch);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(SceneVertex)), scratch.data(),
                 GL_STATIC_DRAW);
    std::vector<uint32_t> all;
    g.submeshes.clear();
    const uint32_t n = static_cast<uint32_t>(mesh->vertices.size());
    for (auto& sm : mesh->submeshes) {
      const uint32_t first = static_cast<uint32_t>(all.size());
      // Indices out of range would read past the buffer; such triangles are dropped.
      for (size_t i = 0; i + 2 < sm.size(); i += 3)
        if (sm[i] < n && sm[i + 1] < n && sm[i + 2] < n) all.insert(all.end(), {sm[i], sm[i + 1], sm[i + 2]});
      g.submeshes.emplace_back(first, static_cast<uint32_t>(all.size()) - first);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(uint32_t)), all.data(),
                 GL_STATIC_DRAW);
    g.bytes = static_cast<int64_t>(scratch.size() * sizeof(float) + all.size() * sizeof(uint32_t));
    ++stats.meshUploads;
    return &g;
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
        it = meshes.erase(it);
      } else {
        ++it;
      }
  }

  // The program for a shader: its feature's, built on first use, or the plain one.
  SceneProgram& ProgramFor(const ShaderInfo* info) {
    if (!info || info->featureGlsl.empty()) return scene;
    SceneProgram& p = featurePrograms[info->name];
    if (p.feature != info->featureGlsl || (!p.id && !p.failed)) {
      // New, or registered again with other code.
      if (p.id) glDeleteProgram(p.id);
      p = SceneProgram{};
      std::string why;
      p.failed = !BuildSceneProgram(p, info->featureGlsl, info->uniforms, why);
      if (p.failed) Log::Error(fmt::format("Shader '{}': its feature is drawn without ({})", info->name, why));
    }
    return p.failed ? scene : p;
  }

  // Makes the program current, with this frame's camera, light and time.
  void Use(SceneProgram& p, const DrawList& list) {
    if (current == &p) return;
    glUseProgram(p.id);
    current = &p;
    if (p.frameSet == frame) return;
    p.frameSet = frame;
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

  // --- the 3D pass -----------------------------------------------------------------

  void BindSceneVertices(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(SceneVertex);
    for (int a = 0; a < 4; ++a) glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  }

  // Uploads the frame's skins and every mesh a draw needs, before drawing.
  void Upload(const DrawList& list) {
    skinVbos.clear();
    for (const SkinDraw& skin : list.skins) {
      GLuint& vbo = skinnedVbos[skin.rendererId];
      if (!vbo) glGenBuffers(1, &vbo);
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.vertices.size() * sizeof(SceneVertex)),
                   skin.vertices.data(), GL_STREAM_DRAW);
      skinVbos.push_back(vbo);
    }
    drawMeshes.clear();
    for (const MeshDraw& d : list.meshes) drawMeshes.push_back(MeshFor(d.mesh));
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
    Use(scene, list);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Meshes wind their fronts counter-clockwise in the world's left-handed
    // axes (x right, y up, z ahead); the view turns that into GL's right-handed
    // space, a mirror, so fronts arrive clockwise on screen. Without this the
    // shader takes every front for a back and turns its normal away from the light.
    glFrontFace(GL_CW);
    bool blending = false;
    GLuint boundVbo = 0;
    for (size_t i = 0; i < list.meshes.size(); ++i) {
      const MeshDraw& d = list.meshes[i];
      const GpuMesh* gm = drawMeshes[i];
      if (!gm || d.submesh >= static_cast<int>(gm->submeshes.size())) continue;
      const auto [first, count] = gm->submeshes[static_cast<size_t>(d.submesh)];
      // Triangles with indices out of range were dropped on upload; nothing may be left.
      if (count == 0) continue;
      if (d.transparent != blending) {
        blending = d.transparent;
        if (blending) {
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
        } else {
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        }
      }
      const GLuint vbo = d.skin >= 0 ? skinVbos[static_cast<size_t>(d.skin)] : gm->vbo;
      if (vbo != boundVbo) {
        BindSceneVertices(vbo);
        boundVbo = vbo;
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ebo);
      const Material& m = *d.material;
      SceneProgram& p = ProgramFor(d.shader);
      Use(p, list);
      const Color c = m.color();
      const Vector2 st = m.mainTextureScale(), off = m.mainTextureOffset();
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
      glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.model[0][0]);
      glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &normalMat[0][0]);
      glUniform4f(p.texST, st.x, st.y, off.x, off.y);
      glUniform4f(p.color, c.r, c.g, c.b, c.a);
      glUniform1f(p.lit, d.shader && !d.shader->lit ? 0.0f : 1.0f);
      for (const auto& [loc, u] : p.uniforms) {
        if (u.kind == ShaderUniform::Kind::Float) {
          glUniform1f(loc, m.GetFloat(u.property));
        } else if (u.kind == ShaderUniform::Kind::Color) {
          const Color v = m.GetColor(u.property);
          glUniform4f(loc, v.r, v.g, v.b, v.a);
        } else {
          const Vector4 v = m.GetVector(u.property);
          glUniform4f(loc, v.x, v.y, v.z, v.w);
        }
      }
      glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture()));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(count / 3);
    }
    DrawParticles(list);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (int a = 0; a < 4; ++a) glDisableVertexAttribArray(static_cast<GLuint>(a));
  }

  // Camera-facing quads, unlit and alpha-blended, in one draw per system.
  void DrawParticles(const DrawList& list) {
    if (list.particles.empty()) return;
    Use(scene, list);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const Matrix4x4 identity(1.0f);
    const glm::mat3 nm(1.0f);
    glUniformMatrix4fv(scene.model, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(scene.normalMat, 1, GL_FALSE, &nm[0][0]);
    glUniform4f(scene.texST, 1, 1, 0, 0);
    glUniform4f(scene.color, 1, 1, 1, 1);
    glUniform1f(scene.lit, 0.0f);
    glBindTexture(GL_TEXTURE_2D, particleTex);
    BindSceneVertices(particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particleVertices.size() * sizeof(SceneVertex)),
                 list.particleVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particleIndices.size() * sizeof(uint32_t)),
                 list.particleIndices.data(), GL_STREAM_DRAW);
    for (const ParticleDraw& pd : list.particles) {
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pd.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(pd.firstIndex) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(pd.indexCount / 3);
    }
  }

  // --- the 2D pass -----------------------------------------------------------------

  void DrawUi(const DrawList& list, int width, int height) {
    if (list.uiIndices.empty()) return;
    // Text laid out this frame may have grown the atlas: upload it once, now.
    if (const GlyphAtlas* atlas = list.glyphs;
        atlas && atlas->version() != glyphVersion && !atlas->coverage().empty()) {
      glBindTexture(GL_TEXTURE_2D, glyphs);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas->coverage().data());
      glyphVersion = atlas->version();
      ++stats.textureUploads;
    }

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
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.uiVertices.size() * sizeof(UiVertex)),
                 list.uiVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.uiIndices.size() * sizeof(uint32_t)),
                 list.uiIndices.data(), GL_STREAM_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
    for (const UiBatch& b : list.uiBatches) {
      // Clip rectangles are in design pixels; the scissor box is in surface pixels from the bottom.
      const float x0 = std::max(0.0f, b.clip.x * scale + off.x), y0 = std::max(0.0f, b.clip.y * scale + off.y);
      const float x1 = std::min(static_cast<float>(width), b.clip.xMax() * scale + off.x);
      const float y1 = std::min(static_cast<float>(height), b.clip.yMax() * scale + off.y);
      if (x1 <= x0 || y1 <= y0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(x0)), static_cast<GLint>(std::floor(height - y1)),
                static_cast<GLsizei>(std::ceil(x1 - x0)), static_cast<GLsizei>(std::ceil(y1 - y0)));
      GLuint tex = white;
      if (b.image == UiImage::Glyphs)
        tex = glyphs;
      else if (b.image == UiImage::Texture)
        tex = TextureFor(b.texture);
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform1i(uu.mode, b.image == UiImage::Glyphs ? 1 : 0);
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
  if (!BuildSceneProgram(m.scene, "", {}, why)) return false;
  m.uiProgram = Link(k2dVs, k2dFs, why);
  if (!m.uiProgram) return false;
  auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  m.uu = {U(m.uiProgram, "uScale"), U(m.uiProgram, "uOffset"), U(m.uiProgram, "uSurface"), U(m.uiProgram, "uTex"),
          U(m.uiProgram, "uMode")};
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  m.white = Impl::MakeTexture(1, 1, GL_RGBA, whitePixel, false, true);
  const uint8_t empty = 0;
  m.glyphs = Impl::MakeTexture(1, 1, GL_RED, &empty, true, false);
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
  glGenBuffers(1, &m.uiVbo);
  glGenBuffers(1, &m.uiEbo);
  glGenBuffers(1, &m.particleVbo);
  return true;
}

void GlRenderer::RenderFrame(const DrawList& list, int width, int height) {
  Impl& m = *_impl;
  m.stats = RenderStats{};
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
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
  // Published for tools; RGBA8 textures, so four bytes a pixel.
  int64_t textureBytes = 0, meshBytes = 0;
  for (const auto& [key, t] : m.textures) textureBytes += int64_t{t.width} * t.height * 4;
  for (const auto& [key, g] : m.meshes) meshBytes += g.bytes;
  MemoryInfo::SetGraphicsBytes(textureBytes, meshBytes);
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
