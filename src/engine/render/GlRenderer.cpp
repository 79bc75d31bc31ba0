// The GL ES 3.0 renderer. Sections: shader sources; GPU caches (textures,
// meshes); the 3D pass (collecting draws, queues, particles); the 2D pass
// (batching Draw2D's record); reading pixels back.

#include "engine/render/GlRenderer.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/Camera.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/Font.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MemoryInfo.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/Transform.h"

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

// Toon shading: the light's share falls into two soft steps, so forms read as
// flat coloured areas; a faint rim keeps silhouettes apart from the track.
const char* kSceneFs = R"(#version 300 es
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
uniform float uWater;
uniform float uTime;
out vec4 oColor;
void main() {
  vec4 base = texture(uTex, vUv) * uColor * vColor;
  vec3 rgb = base.rgb;
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float band = smoothstep(0.0, 0.06, ndl) * 0.55 + smoothstep(0.42, 0.5, ndl) * 0.45;
    vec3 v = normalize(uCameraPos - vWorld);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.2;
    rgb = base.rgb * (uAmbient + uLightColor * band) + rim * uLightColor * base.rgb;
  }
  if (uWater > 0.5) {
    float w = sin(vWorld.x * 1.7 + uTime * 2.1) * sin(vWorld.z * 1.1 + uTime * 1.6);
    rgb += vec3(0.07, 0.09, 0.1) * w;
  }
  oColor = vec4(rgb, base.a);
}
)";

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

// Twelve floats per vertex: position, normal, uv, colour.
constexpr int kFloatsPerVertex = 12;

void FillVertices(const Mesh& mesh, const std::vector<Vector3>* positions, const std::vector<Vector3>* normals,
                  std::vector<float>& out) {
  const size_t n = mesh.vertices.size();
  out.resize(n * kFloatsPerVertex);
  const auto& pos = positions ? *positions : mesh.vertices;
  const auto& nor = normals ? *normals : mesh.normals;
  for (size_t i = 0; i < n; ++i) {
    float* v = &out[i * kFloatsPerVertex];
    const Vector3 p = i < pos.size() ? pos[i] : Vector3(0);
    const Vector3 nn = i < nor.size() ? nor[i] : Vector3(0, 1, 0);
    const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
    v[6] = uv.x, v[7] = uv.y;
    v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
  }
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

struct SceneDraw {
  const GpuMesh* mesh = nullptr;
  GLuint vbo = 0;  // the mesh's, or a skinned renderer's own
  int submesh = 0;
  Material* material = nullptr;
  Matrix4x4 model{1.0f};
  int queue = 2000;
  bool transparent = false;
  float distance = 0;
};

struct Vertex2D {
  float x, y, u, v, r, g, b, a;
};

struct Batch2D {
  GLuint texture;
  int mode;
  Rect clip;
  uint32_t first, count;
};

}  // namespace

struct GlRenderer::Impl {
  GLuint sceneProgram = 0, uiProgram = 0;
  struct {
    GLint model, viewProj, normalMat, texST, tex, color, lightDir, lightColor, ambient, cameraPos, lit, water, time;
  } su{};
  struct {
    GLint scale, offset, surface, tex, mode;
  } uu{};
  GLuint white = 0, glyphs = 0, particleTex = 0;
  uint32_t glyphVersion = 0;
  GLuint uiVbo = 0, uiEbo = 0, particleVbo = 0;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<int, GLuint> skinnedVbos;  // by renderer instance id
  std::vector<Vector3> skinPos, skinNor;
  std::vector<float> scratch;
  std::vector<SceneDraw> draws;
  std::vector<Vertex2D> uiVerts;
  std::vector<uint32_t> uiIdx;
  std::vector<Batch2D> batches;
  RenderStats stats;
  int frame = 0;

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
    if (sceneProgram) glDeleteProgram(sceneProgram);
    if (uiProgram) glDeleteProgram(uiProgram);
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
    FillVertices(*mesh, nullptr, nullptr, scratch);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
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

  // --- the 3D pass -----------------------------------------------------------------

  void AddDraws(Renderer& r, const GpuMesh* gm, GLuint vbo, const Matrix4x4& model, const Vector3& camPos) {
    const auto& mats = r.sharedMaterials();
    if (mats.empty()) return;
    const Vector3 centre = Vector3(model[3]);
    for (int s = 0; s < static_cast<int>(gm->submeshes.size()); ++s) {
      // Extra submeshes reuse the last material, as a renderer with fewer materials shows them.
      Material* m = mats[std::min<size_t>(static_cast<size_t>(s), mats.size() - 1)].get();
      if (!m || gm->submeshes[static_cast<size_t>(s)].second == 0) continue;
      const ShaderInfo* info = m->shaderInfo();
      SceneDraw d;
      d.mesh = gm;
      d.vbo = vbo;
      d.submesh = s;
      d.material = m;
      d.model = model;
      d.queue = m->renderQueue();
      d.transparent = (info && info->transparent) || d.queue >= 2500;
      d.distance = glm::length(centre - camPos);
      draws.push_back(d);
    }
  }

  void CollectParticles(SceneObject& o, std::vector<ParticleSystem*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
      if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && p->isActiveAndEnabled() && p->particleCount() > 0)
        out.push_back(p);
    for (auto& ch : o.transform().children()) CollectParticles(*ch, out);
  }

  void BindSceneVertices(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    for (int a = 0; a < 4; ++a) glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  }

  void DrawScene(int width, int height) {
    Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor : Color(0.1f, 0.1f, 0.12f, 1);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam || !Engine::Exists()) return;

    const Matrix4x4 viewProj =
        cam->projectionMatrix(static_cast<float>(width) / std::max(1, height)) * cam->viewMatrix();
    const Vector3 camPos = cam->transform().position();
    draws.clear();
    for (Renderer* r : Renderer::All()) {
      if (!r->isActiveAndEnabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
        if (const GpuMesh* gm = MeshFor(mr->mesh))
          AddDraws(*r, gm, gm->vbo, mr->transform().localToWorldMatrix(), camPos);
      } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
        const GpuMesh* gm = MeshFor(sr->sharedMesh);
        if (!gm) continue;
        // The skin is world space already, so it is drawn with an identity model.
        sr->SkinVertices(skinPos, skinNor);
        FillVertices(*sr->sharedMesh, &skinPos, &skinNor, scratch);
        GLuint& vbo = skinnedVbos[sr->instanceId()];
        if (!vbo) glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                     GL_STREAM_DRAW);
        Matrix4x4 model(1.0f);
        model[3] = Vector4(sr->rootBone ? sr->rootBone->position() : sr->transform().position(), 1.0f);
        const size_t before = draws.size();
        AddDraws(*r, gm, vbo, model, camPos);
        for (size_t i = before; i < draws.size(); ++i) draws[i].model = Matrix4x4(1.0f);
      }
    }
    // Opaque by queue, then front to back; transparent by queue, then back to front.
    std::stable_sort(draws.begin(), draws.end(), [](const SceneDraw& a, const SceneDraw& b) {
      if (a.transparent != b.transparent) return !a.transparent;
      if (a.queue != b.queue) return a.queue < b.queue;
      return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    });

    const Light* light = Light::main();
    const Vector3 lightDir = light ? light->direction() : glm::normalize(Vector3(0.3f, -1.0f, 0.6f));
    const Color lc = light ? light->color : Color::White();
    const float li = light ? light->intensity : 1.0f;
    const Color amb = light ? light->ambient : Color(0.45f, 0.45f, 0.5f, 1);

    glUseProgram(sceneProgram);
    glUniformMatrix4fv(su.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(su.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(su.lightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform3f(su.ambient, amb.r, amb.g, amb.b);
    glUniform3f(su.cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform1f(su.time, static_cast<float>(Time::time()));
    glUniform1i(su.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    bool blending = false;
    GLuint boundVbo = 0;
    for (const SceneDraw& d : draws) {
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
      if (d.vbo != boundVbo) {
        BindSceneVertices(d.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.mesh->ebo);
        boundVbo = d.vbo;
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.mesh->ebo);
      const Material& m = *d.material;
      const ShaderInfo* info = m.shaderInfo();
      const Color c = m.color();
      const Vector2 st = m.mainTextureScale(), off = m.mainTextureOffset();
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
      glUniformMatrix4fv(su.model, 1, GL_FALSE, &d.model[0][0]);
      glUniformMatrix3fv(su.normalMat, 1, GL_FALSE, &normalMat[0][0]);
      glUniform4f(su.texST, st.x, st.y, off.x, off.y);
      glUniform4f(su.color, c.r, c.g, c.b, c.a);
      glUniform1f(su.lit, info && !info->lit ? 0.0f : 1.0f);
      glUniform1f(su.water, m.shader() == "Water" ? 1.0f : 0.0f);
      glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture()));
      const auto [first, count] = d.mesh->submeshes[static_cast<size_t>(d.submesh)];
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(count / 3);
    }
    DrawParticles(*cam, viewProj);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (int a = 0; a < 4; ++a) glDisableVertexAttribArray(static_cast<GLuint>(a));
  }

  // Camera-facing quads, unlit and alpha-blended, in one draw per system.
  void DrawParticles(const Camera& cam, const Matrix4x4& viewProj) {
    std::vector<ParticleSystem*> systems;
    Engine& e = Engine::Current();
    for (Scene* s : {&e.activeScene(), &e.keepAliveScene()})
      for (auto& root : s->roots()) CollectParticles(*root, systems);
    if (systems.empty()) return;
    const Vector3 right = cam.transform().right(), up = cam.transform().up();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const Matrix4x4 identity(1.0f);
    const glm::mat3 nm(1.0f);
    glUniformMatrix4fv(su.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(su.model, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(su.normalMat, 1, GL_FALSE, &nm[0][0]);
    glUniform4f(su.texST, 1, 1, 0, 0);
    glUniform4f(su.color, 1, 1, 1, 1);
    glUniform1f(su.lit, 0.0f);
    glUniform1f(su.water, 0.0f);
    glBindTexture(GL_TEXTURE_2D, particleTex);
    for (ParticleSystem* ps : systems) {
      const bool local = ps->main.simulationSpace == SimulationSpace::Local;
      const Matrix4x4& toWorld = ps->transform().localToWorldMatrix();
      scratch.clear();
      std::vector<uint32_t> idx;
      uint32_t base = 0;
      for (const Particle& p : ps->particles()) {
        const Vector3 c = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
        const float h = p.size * 0.5f;
        const Vector3 corners[4] = {c - right * h - up * h, c + right * h - up * h, c + right * h + up * h,
                                    c - right * h + up * h};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k)
          scratch.insert(scratch.end(), {corners[k].x, corners[k].y, corners[k].z, 0, 0, 1, uvs[k][0], uvs[k][1],
                                         p.color.r, p.color.g, p.color.b, p.color.a});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        base += 4;
      }
      if (idx.empty()) continue;
      BindSceneVertices(particleVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                   GL_STREAM_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(idx.size() / 3);
    }
  }

  // --- the 2D pass -----------------------------------------------------------------

  void AddBatch(GLuint tex, int mode, const Rect& clip, uint32_t first, uint32_t count) {
    if (!batches.empty()) {
      Batch2D& b = batches.back();
      if (b.texture == tex && b.mode == mode && b.clip == clip && b.first + b.count == first) {
        b.count += count;
        return;
      }
    }
    batches.push_back({tex, mode, clip, first, count});
  }

  void PushQuad(const std::array<Vector2, 4>& p, const Rect& uv, const Color& c) {
    const uint32_t base = static_cast<uint32_t>(uiVerts.size());
    const float us[4] = {uv.x, uv.xMax(), uv.xMax(), uv.x};
    const float vs[4] = {uv.y, uv.y, uv.yMax(), uv.yMax()};
    for (int k = 0; k < 4; ++k) uiVerts.push_back({p[k].x, p[k].y, us[k], vs[k], c.r, c.g, c.b, c.a});
    uiIdx.insert(uiIdx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  void DrawUi(int width, int height) {
    if (Draw2D::recordedFrame() != Time::frameCount()) return;
    const auto& cmds = Draw2D::commands();
    if (cmds.empty()) return;
    const float scale = Draw2D::contentScale();
    uiVerts.clear();
    uiIdx.clear();
    batches.clear();
    for (const Draw2DCommand& c : cmds) {
      const uint32_t first = static_cast<uint32_t>(uiIdx.size());
      switch (c.kind) {
        case Draw2DKind::Quad:
          PushQuad(c.corners, c.uv, c.color);
          AddBatch(TextureFor(c.texture), 0, c.clip, first, 6);
          break;
        case Draw2DKind::Text: {
          for (const GlyphQuad& g : Fonts::Layout(c.text, c.style, c.origin, scale)) {
            const Rect& r = g.rect;
            PushQuad({{{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}}}, g.uv, c.color);
          }
          if (uiIdx.size() > first) AddBatch(glyphs, 1, c.clip, first, static_cast<uint32_t>(uiIdx.size()) - first);
          break;
        }
        case Draw2DKind::Triangles: {
          const uint32_t base = static_cast<uint32_t>(uiVerts.size());
          const auto& vs = Draw2D::vertices();
          const auto& is = Draw2D::indices();
          for (uint32_t i = 0; i < c.vertexCount; ++i) {
            const Draw2DVertex& v = vs[c.firstVertex + i];
            uiVerts.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
          }
          for (uint32_t i = 0; i < c.indexCount; ++i) uiIdx.push_back(base + is[c.firstIndex + i]);
          GLuint tex = white;
          int mode = 0;
          if (c.image == Draw2DImage::Texture || c.image == Draw2DImage::GuiFontAtlas)
            tex = TextureFor(c.image == Draw2DImage::Texture ? c.texture : Draw2D::guiFontAtlas());
          else if (c.image == Draw2DImage::GlyphAtlas)
            tex = glyphs, mode = 1;
          AddBatch(tex, mode, c.clip, first, c.indexCount);
          break;
        }
      }
    }
    if (uiIdx.empty()) return;
    // Glyphs laid out above may have grown the atlas: upload it once, now.
    const GlyphAtlas& atlas = Fonts::atlas();
    if (atlas.version() != glyphVersion && !atlas.coverage().empty()) {
      glBindTexture(GL_TEXTURE_2D, glyphs);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.coverage().data());
      glyphVersion = atlas.version();
      ++stats.textureUploads;
    }

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    const Vector2 off = Draw2D::designOffset();
    glUniform2f(uu.scale, scale, scale);
    glUniform2f(uu.offset, off.x, off.y);
    glUniform2f(uu.surface, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uu.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(Vertex2D)), uiVerts.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIdx.size() * sizeof(uint32_t)), uiIdx.data(),
                 GL_STREAM_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(4 * sizeof(float)));
    for (const Batch2D& b : batches) {
      // Clip rectangles are in design pixels; the scissor box is in surface pixels from the bottom.
      const float x0 = std::max(0.0f, b.clip.x * scale + off.x), y0 = std::max(0.0f, b.clip.y * scale + off.y);
      const float x1 = std::min(static_cast<float>(width), b.clip.xMax() * scale + off.x);
      const float y1 = std::min(static_cast<float>(height), b.clip.yMax() * scale + off.y);
      if (x1 <= x0 || y1 <= y0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(x0)), static_cast<GLint>(std::floor(height - y1)),
                static_cast<GLsizei>(std::ceil(x1 - x0)), static_cast<GLsizei>(std::ceil(y1 - y0)));
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glUniform1i(uu.mode, b.mode);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(b.count / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    for (GLuint a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
  }
};

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Initialise(std::string& why) {
  Impl& m = *_impl;
  m.sceneProgram = Link(kSceneVs, kSceneFs, why);
  if (!m.sceneProgram) return false;
  m.uiProgram = Link(k2dVs, k2dFs, why);
  if (!m.uiProgram) return false;
  auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  m.su = {U(m.sceneProgram, "uModel"),     U(m.sceneProgram, "uViewProj"),   U(m.sceneProgram, "uNormalMat"),
          U(m.sceneProgram, "uTexST"),     U(m.sceneProgram, "uTex"),        U(m.sceneProgram, "uColor"),
          U(m.sceneProgram, "uLightDir"),  U(m.sceneProgram, "uLightColor"), U(m.sceneProgram, "uAmbient"),
          U(m.sceneProgram, "uCameraPos"), U(m.sceneProgram, "uLit"),        U(m.sceneProgram, "uWater"),
          U(m.sceneProgram, "uTime")};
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

void GlRenderer::RenderFrame(int width, int height) {
  Impl& m = *_impl;
  m.stats = RenderStats{};
  m.DrawScene(width, height);
  m.DrawUi(width, height);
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

}  // namespace engine
