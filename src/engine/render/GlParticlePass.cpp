// The particle pass: quads, unlit and alpha-blended, drawn after the meshes.
// Dots sample the soft dot; cards show their shaded colour plainly.

#include "engine/render/GlRendererImpl.h"

namespace engine {

void GlRenderer::Impl::DrawParticles(const DrawList& list) {
  // The driver builds its code for a draw state when the state is first
  // drawn with: in the first frame with a scene, the particle pass draws one
  // triangle of no area, so the first puff of a race does not pay for that.
  const bool warm = list.particles.empty();
  if (warm && particlesWarmed) return;
  particlesWarmed = true;
  SceneProgram& p = ProgramFor(nullptr, kTextured | kColored);
  Use(p, list);
  SetBlending(true);
  BindInstances(identityInstance, 0);
  p.lastMaterial = nullptr;
  glUniform4f(p.texST, 1, 1, 0, 0);
  auto bindLook = [&](bool cards) {
    BindTexture(cards ? white : particleTex);
    Meet(p.met, true, cards ? whiteSampling : particleSampling);
  };
  if (warm) {
    static const SceneVertex kPoint{};
    static const uint32_t kNoArea[3] = {0, 0, 0};
    particleVbo.Upload(GL_ARRAY_BUFFER, &kPoint, sizeof kPoint);
    BindSceneVertices(particleVbo.id);
    particleEbo.Upload(GL_ELEMENT_ARRAY_BUFFER, kNoArea, sizeof kNoArea);
    boundEbo = particleEbo.id;
    // Both looks: the soft dot and the plain card.
    for (const bool cards : {false, true}) {
      bindLook(cards);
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
  // Systems of one look whose quads follow each other in the index list are
  // one call: its triangles blend in the same order as the systems' one after
  // the other.
  for (size_t i = 0; i < list.particles.size();) {
    const uint32_t first = list.particles[i].firstIndex;
    const bool cards = list.particles[i].cards;
    uint32_t count = 0;
    for (;
         i < list.particles.size() && list.particles[i].firstIndex == first + count && list.particles[i].cards == cards;
         ++i)
      count += list.particles[i].indexCount;
    bindLook(cards);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(count / 3);
  }
}

}  // namespace engine
