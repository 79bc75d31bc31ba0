// Warm draws: every draw state the level's looks can take is drawn once,
// unseen, with a triangle of no area, so the driver builds its code for each
// before the race and not when a race first needs it.

#include "engine/render/GlRendererImpl.h"

namespace engine {

void GlRenderer::Impl::ReadyWarmTriangle(const DrawList& list) {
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

void GlRenderer::Impl::WarmPairing(const ShaderInfo* shader, const GpuMesh& gm, uint8_t sampling, GLuint tex,
                                   bool transparent, bool skinned, bool blendShapes, const DrawList& list) {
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

void GlRenderer::Impl::WarmState(SceneProgram& p, bool blended, uint8_t sampling, GLuint tex, const DrawList& list) {
  if (!Meet(p.met, blended, sampling)) return;
  Use(p, list);
  if (p.variant & kSkinned) {
    const Matrix4x4 identity(1.0f);
    glUniformMatrix4fv(p.unweighted, 1, GL_FALSE, &identity[0][0]);
    p.lastSkin = nullptr;
  }
  BindInstances(identityInstance, 0);
  SetBlending(blended);
  if (warmVbo != boundVbo) BindSceneVertices(warmVbo);
  BindWeights((p.variant & kSkinned) ? warmWeights : 0);
  BindIndices(warmEbo);
  if (sampling) BindTexture(tex);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::Impl::Warm(const DrawList& list) {
  for (const WarmDraw& w : list.warmDraws) {
    const GpuMesh* gm = MeshFor(w.mesh);
    if (!gm) continue;
    uint8_t sampling = 0;
    const GLuint tex = w.texture ? TextureFor(w.texture, sampling) : 0;
    if (!w.texture) sampling = 0;
    WarmPairing(w.shader, *gm, sampling, tex, w.transparent, w.skinned, w.blendShapes, list);
  }
}

}  // namespace engine
