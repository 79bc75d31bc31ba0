// The 3D pass: the list's mesh draws in its order (opaque ones, then the
// transparent ones blended), with the GL state each needs set only where it
// changes, then the particles.

#include <algorithm>
#include <cstring>
#include <tuple>

#include "engine/render/GlRendererImpl.h"

namespace engine {

void GlRenderer::Impl::BindSceneVertices(GLuint vbo) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  boundVbo = vbo;
  const GLsizei stride = sizeof(SceneVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

void GlRenderer::Impl::BindTexture(GLuint id) {
  if (id == boundTexture) return;
  glBindTexture(GL_TEXTURE_2D, id);
  boundTexture = id;
}

void GlRenderer::Impl::BindWeights(GLuint id) {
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

void GlRenderer::Impl::BindIndices(GLuint id) {
  if (id == boundEbo) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
  boundEbo = id;
}

void GlRenderer::Impl::BindInstances(GLuint buffer, uint32_t first) {
  if (buffer == boundInstanceBuffer && first == boundInstanceFirst) return;
  boundInstanceBuffer = buffer;
  boundInstanceFirst = first;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = sizeof(InstanceData);
  const uintptr_t base = uintptr_t{first} * sizeof(InstanceData);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(kNormalMatAttribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
  glVertexAttribPointer(kTintAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + 25 * sizeof(float)));
}

void GlRenderer::Impl::SetBlending(bool on) {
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

void GlRenderer::Impl::SetCulling(bool on, bool mirror) {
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

void GlRenderer::Impl::Upload(const DrawList& list) {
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

namespace {

// A draw as its instance: its model and normal matrices, its look's colour.
InstanceData MakeInstance(const Matrix4x4& model, const Color& tint) {
  InstanceData out;
  float det = 1.0f;
  const glm::mat3 normal = NormalMatrix(model, det);
  std::memcpy(out.model, &model[0][0], sizeof out.model);
  std::memcpy(out.normal, &normal[0][0], sizeof out.normal);
  out.tint[0] = tint.r, out.tint[1] = tint.g, out.tint[2] = tint.b, out.tint[3] = tint.a;
  return out;
}

// Whether a model turns the winding over (as NormalMatrix's determinant tells).
bool Mirrors(const Matrix4x4& model) {
  const glm::mat3 a(model);
  return glm::dot(a[0], glm::cross(a[1], a[2])) < 0;
}

bool Alike(const BatchKey& a, const BatchKey& b) {
  return a.mesh == b.mesh && a.shader == b.shader && a.submesh == b.submesh && a.texture == b.texture &&
         a.texST == b.texST && a.look == b.look && a.mirrored == b.mirrored;
}

bool Before(const BatchKey& a, const BatchKey& b) {
  const auto key = [](const BatchKey& k) {
    return std::make_tuple(reinterpret_cast<uintptr_t>(k.mesh), reinterpret_cast<uintptr_t>(k.shader), k.submesh,
                           reinterpret_cast<uintptr_t>(k.texture), k.texST.x, k.texST.y, k.texST.z, k.texST.w, k.look,
                           k.mirrored, k.order);
  };
  return key(a) < key(b);
}

}  // namespace

bool GlRenderer::Impl::Drawable(const DrawList& list, size_t i, GLuint* vbo) const {
  const MeshDraw& d = list.meshes[i];
  const GpuMesh* gm = drawMeshes[i];
  if (!gm || d.look < 0 || d.submesh >= static_cast<int>(gm->submeshes.size())) return false;
  // Triangles with indices out of range were dropped on upload; nothing may be left.
  if (gm->submeshes[static_cast<size_t>(d.submesh)].second == 0) return false;
  // A skin with bones is deformed while drawn, from the mesh's own vertices.
  const SkinDraw* skin = d.skin >= 0 ? &list.skins[static_cast<size_t>(d.skin)] : nullptr;
  const bool gpuSkin = skin && !skin->bones.empty() && gm->weights;
  const GLuint deformed = skin && !gpuSkin ? skinVbos[static_cast<size_t>(d.skin)] : 0;
  if (skin && !gpuSkin && !deformed) return false;  // nothing deformed to draw
  if (vbo) *vbo = deformed ? deformed : gm->vbo;
  return true;
}

void GlRenderer::Impl::PlanBatches(const DrawList& list) {
  batches.clear();
  instances.clear();
  batchKeys.clear();
  batchMembers.clear();
  // Room for every draw the level can have (the list is sized for it), so a race grows none of these.
  const size_t room = std::max(list.meshes.size(), list.meshes.capacity());
  batches.reserve(room);
  instances.reserve(room);
  batchKeys.reserve(room);
  batchMembers.reserve(room);
  const size_t n = list.meshes.size();
  size_t opaque = 0;
  while (opaque < n && !list.meshes[opaque].transparent) ++opaque;
  const auto keyOf = [&](size_t i) {
    const MeshDraw& d = list.meshes[i];
    const DrawLook& look = list.looks[static_cast<size_t>(d.look)];
    return BatchKey{drawMeshes[i],    d.shader,
                    d.submesh,        look.texture.get(),
                    look.texST,       look.uniformCount > 0 ? d.look : -1,
                    Mirrors(d.model), static_cast<uint32_t>(i)};
  };
  // Opaque draws: skins each on their own, the others grouped with every draw alike.
  for (size_t i = 0; i < opaque; ++i) {
    if (!Drawable(list, i)) continue;
    if (list.meshes[i].skin >= 0) {
      batches.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(batchMembers.size()), 1});
      batchMembers.push_back(static_cast<uint32_t>(i));
    } else {
      batchKeys.push_back(keyOf(i));
    }
  }
  std::sort(batchKeys.begin(), batchKeys.end(), Before);
  for (size_t k = 0; k < batchKeys.size(); ++k) {
    if (k == 0 || !Alike(batchKeys[k - 1], batchKeys[k]))
      batches.push_back({batchKeys[k].order, static_cast<uint32_t>(batchMembers.size()), 0});
    ++batches.back().instanceCount;
    batchMembers.push_back(batchKeys[k].order);
  }
  // Each group where its nearest draw stood, so the pass still runs front to back.
  std::sort(batches.begin(), batches.end(), [](const SceneBatch& a, const SceneBatch& b) { return a.first < b.first; });
  // Transparent draws blend in the list's order: only neighbours alike share a call.
  BatchKey last;
  bool open = false;
  for (size_t i = opaque; i < n; ++i) {
    if (!Drawable(list, i)) continue;
    const bool skinned = list.meshes[i].skin >= 0;
    const BatchKey key = keyOf(i);
    if (open && !skinned && Alike(last, key)) {
      ++batches.back().instanceCount;
    } else {
      batches.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(batchMembers.size()), 1});
    }
    batchMembers.push_back(static_cast<uint32_t>(i));
    last = key;
    open = !skinned;
  }
  // The instances of each call one after the other, in the order its draws were listed.
  for (SceneBatch& b : batches) {
    const uint32_t members = b.firstInstance;
    b.firstInstance = static_cast<uint32_t>(instances.size());
    for (uint32_t m = 0; m < b.instanceCount; ++m) {
      const MeshDraw& d = list.meshes[batchMembers[members + m]];
      instances.push_back(MakeInstance(d.model, list.looks[static_cast<size_t>(d.look)].color));
    }
  }
}

void GlRenderer::Impl::DrawBatch(const DrawList& list, const SceneBatch& batch) {
  const size_t i = batch.first;
  const MeshDraw& d = list.meshes[i];
  const GpuMesh* gm = drawMeshes[i];
  GLuint vbo = 0;
  Drawable(list, i, &vbo);
  const auto [first, count] = gm->submeshes[static_cast<size_t>(d.submesh)];
  SetBlending(d.transparent);
  const SkinDraw* skin = d.skin >= 0 ? &list.skins[static_cast<size_t>(d.skin)] : nullptr;
  const bool gpuSkin = skin && !skin->bones.empty() && gm->weights;
  if (vbo != boundVbo) BindSceneVertices(vbo);
  BindWeights(gpuSkin ? gm->weights : 0);
  BindIndices(gm->ebo);
  BindInstances(instanceVbo.id, batch.firstInstance);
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
  // A blended closed mesh shows its far side through its near one, so only opaque ones lose their backs.
  SetCulling(d.closed && !d.transparent, Mirrors(d.model));
  // The same material at the same version has the same values.
  if (p.lastMaterial != look.material || p.lastMaterialId != look.instanceId || p.lastMaterialVersion != look.version) {
    p.lastMaterial = look.material;
    p.lastMaterialId = look.instanceId;
    p.lastMaterialVersion = look.version;
    glUniform4f(p.texST, look.texST.x, look.texST.y, look.texST.z, look.texST.w);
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
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)),
                          static_cast<GLsizei>(batch.instanceCount));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(count / 3 * batch.instanceCount);
}

void GlRenderer::Impl::DrawScene(const DrawList& list, int width, int height) {
  const Color bg = list.camera.background;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!list.hasCamera) return;

  Upload(list);
  PlanBatches(list);
  instanceVbo.Upload(GL_ARRAY_BUFFER, instances.data(),
                     static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)));
  current = nullptr;
  boundTexture = boundVbo = boundEbo = boundWeights = boundInstanceBuffer = 0;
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
  for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
  for (GLuint a = kModelAttribute; a <= kTintAttribute; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  Warm(list);
  for (const SceneBatch& b : batches) DrawBatch(list, b);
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
  for (GLuint a = 0; a < 4; ++a) glDisableVertexAttribArray(a);
  for (GLuint a = kModelAttribute; a <= kTintAttribute; ++a) {
    glVertexAttribDivisor(a, 0);
    glDisableVertexAttribArray(a);
  }
}

}  // namespace engine
