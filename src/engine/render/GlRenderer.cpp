// The GL ES 3.0 renderer's public face: setting it up, drawing a frame
// (uploads, the 3D pass, the 2D pass, the multisample resolve) and reading
// pixels back. The passes live in files of their own; GlRendererImpl.h
// lists them.

#include "engine/render/GlRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/render/GlRendererImpl.h"
#include "engine/render/GlShaderSources.h"

namespace engine {

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Initialise(int samples, std::string* why) {
  Impl& m = *_impl;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  m.samples = std::max(1, std::min(samples, static_cast<int>(maxSamples)));
  // The lit, textured scene program stands for them all: if it builds, they do.
  SceneProgram& scene = m.ProgramFor(nullptr, kLit | kTextured | kColored);
  if (scene.failed) {
    if (why) *why = scene.why;
    return false;
  }
  m.uiProgram = LinkProgram(shaders::kUiVert, shaders::kUiFrag, why);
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
  glGenBuffers(1, &m.instanceVbo.id);
  const InstanceData identity = {
      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 1, 1}};
  glGenBuffers(1, &m.identityInstance);
  glBindBuffer(GL_ARRAY_BUFFER, m.identityInstance);
  glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STATIC_DRAW);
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
