// The 2D pass: the list's 2D layer over the scene, in design pixels scaled
// to the surface, clipped per batch with the scissor box.

#include <cstring>

#include "engine/render/GlRendererImpl.h"

namespace engine {

void GlRenderer::Impl::DrawUi(const DrawList& list, int width, int height) {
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

}  // namespace engine
