// The GL renderer's caches and render target: the textures and meshes the
// lists upload, kept by identity and pruned once they are gone, and the
// multisampled target a frame is drawn into before it is resolved.

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/Texture.h"
#include "engine/render/GlRendererImpl.h"

namespace engine {

GlRenderer::Impl::~Impl() {
  for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
  for (auto& [k, m] : meshes) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    if (m.weights) glDeleteBuffers(1, &m.weights);
  }
  for (StreamBuffer& b : skinSlots) glDeleteBuffers(1, &b.id);
  GLuint tex[3] = {white, glyphs, particleTex};
  glDeleteTextures(3, tex);
  GLuint buf[9] = {uiVbo.id,    uiEbo.id, particleVbo.id, particleEbo.id,  warmVbo,
                   warmWeights, warmEbo,  instanceVbo.id, identityInstance};
  glDeleteBuffers(9, buf);
  for (auto& p : programs)
    if (p->id) glDeleteProgram(p->id);
  if (uiProgram) glDeleteProgram(uiProgram);
  DropMultisample();
}

void GlRenderer::Impl::DropMultisample() {
  if (msFbo) glDeleteFramebuffers(1, &msFbo);
  GLuint rb[2] = {msColor, msDepth};
  glDeleteRenderbuffers(2, rb);
  msFbo = msColor = msDepth = 0;
  msWidth = msHeight = 0;
}

bool GlRenderer::Impl::BindMultisample(int width, int height) {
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

GLuint GlRenderer::Impl::MakeTexture(int w, int h, GLenum format, const void* pixels, bool linear, bool repeat) {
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

void GlRenderer::Impl::ApplyTextureUpload(const TextureUpload& u) {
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

GLuint GlRenderer::Impl::TextureFor(const std::shared_ptr<Texture>& tex, uint8_t& sampling) {
  sampling = whiteSampling;
  if (!tex) return white;
  const auto it = textures.find(tex.get());
  if (it == textures.end() || !it->second.id) return white;
  sampling = it->second.sampling;
  return it->second.id;
}

bool GlRenderer::Impl::Meet(MetStates& met, bool blended, uint8_t sampling) {
  if (!met.Meet(blended, sampling)) return false;
  ++stats.newDrawStates;
  return true;
}

void GlRenderer::Impl::ApplyMeshUpload(const MeshUpload& u) {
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
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(u.indices.size() * sizeof(uint32_t)), u.indices.data(),
               GL_STATIC_DRAW);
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

const GpuMesh* GlRenderer::Impl::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  const auto it = meshes.find(mesh.get());
  return it != meshes.end() && it->second.vbo && SameOwner(it->second.source, mesh) ? &it->second : nullptr;
}

void GlRenderer::Impl::ApplyUploads(const DrawList& list) {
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

void GlRenderer::Impl::PruneCaches() {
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

}  // namespace engine
