// Extracting the frame to draw. Sections: vertices; the camera and light;
// mesh and skin draws; particles; the 2D layer.

#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/Font.h"
#include "engine/Light.h"
#include "engine/Material.h"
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

// --- vertices --------------------------------------------------------------------

void InterleaveVertices(const Mesh& mesh, const std::vector<Vector3>* positions, const std::vector<Vector3>* normals,
                        std::vector<SceneVertex>& out, size_t at) {
  const size_t n = mesh.vertices.size();
  // Appended, not resized: a resize would clear every vertex before it is
  // written. A list of one mesh gets its exact size, a run of several grows
  // by doubling.
  out.resize(at);
  if (out.capacity() < at + n) out.reserve(at == 0 ? n : std::max(at + n, 2 * out.capacity()));
  const auto& pos = positions ? *positions : mesh.vertices;
  const auto& nor = normals ? *normals : mesh.normals;
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = i < pos.size() ? pos[i] : Vector3(0);
    const Vector3 nn = i < nor.size() ? nor[i] : Vector3(0, 1, 0);
    const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    out.push_back({{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}});
  }
}

bool SkinnedWhileDrawn(const Mesh& mesh) {
  return !mesh.vertices.empty() && mesh.boneWeights.size() == mesh.vertices.size() && !mesh.bindposes.empty() &&
         mesh.bindposes.size() <= kMaxDrawnBones;
}

namespace {

// What a level holds, as the lists need room for it: every renderer, skin
// and particle system shown at once, each at its largest.
struct LevelSizes {
  uint64_t stamp = 0;  // counts the levels looked at
  size_t meshDraws = 0;
  size_t skins = 0;
  size_t skinVertices = 0;  // of the skins that may be deformed before drawing
  size_t particles = 0;
  size_t particleSystems = 0;
};

// Where a particle system stands in a walk of the scenes (the active scene's
// roots, then the kept ones, each depth first, an object's components before
// its children): systems found through the engine's index are put in that
// order, so they blend over each other as a walk would have drawn them.
struct WalkPlace {
  static constexpr int kMaxDepth = 30;
  static constexpr uint32_t kChild = 1u << 16;  // children come after every component of their parent
  uint32_t at[kMaxDepth + 2];
  int length = 0;
  bool operator<(const WalkPlace& o) const {
    return std::lexicographical_compare(at, at + length, o.at, o.at + o.length);
  }
};

// What the lists keep between frames, in the engine's context: scratch for
// skinning, particle systems and glyphs (kept like the lists' own storage),
// whether the draw states are to be warmed, and the sizes of the level last
// looked at.
struct DrawListState {
  std::vector<Vector3> skinPositions, skinNormals;
  std::vector<std::pair<WalkPlace, ParticleSystem*>> foundSystems;
  std::vector<ParticleSystem*> systems;
  std::vector<GlyphQuad> glyphs;
  bool warmPending = false;
  LevelSizes sizes;
};
DrawListState& S() { return Context::Current().Get<DrawListState>(); }

bool Shows(const std::shared_ptr<Texture>& t) { return t && t->width() > 0 && t->height() > 0 && !t->pixels().empty(); }

// --- view culling ----------------------------------------------------------------

// The sides of the camera's view as planes (a, b, c, d), inside where
// a x + b y + c z + d >= 0, taken from the rows of the view-projection. The
// near side is left out: what lies between the camera and its near plane is
// rare and cheap, and leaving it out keeps the test clear of clip conventions.
struct ViewPlanes {
  Vector4 planes[5];
  explicit ViewPlanes(const Matrix4x4& m) {
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 - row2;
  }
  // Whether a box in a model's space, seen through its model matrix, may show.
  bool MayShow(const Vector3& min, const Vector3& max, const Matrix4x4& model) const {
    // The box in world space, as a centre and half extents along the world axes.
    const Vector3 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    const Vector3 wc = Vector3(model * Vector4(c, 1.0f));
    const glm::mat3 a(model);
    const Vector3 wh(std::abs(a[0][0]) * h.x + std::abs(a[1][0]) * h.y + std::abs(a[2][0]) * h.z,
                     std::abs(a[0][1]) * h.x + std::abs(a[1][1]) * h.y + std::abs(a[2][1]) * h.z,
                     std::abs(a[0][2]) * h.x + std::abs(a[1][2]) * h.y + std::abs(a[2][2]) * h.z);
    for (const Vector4& p : planes) {
      const float reach = std::abs(p.x) * wh.x + std::abs(p.y) * wh.y + std::abs(p.z) * wh.z;
      if (p.x * wc.x + p.y * wc.y + p.z * wc.z + p.w < -reach) return false;
    }
    return true;
  }
};

// --- mesh and skin draws ---------------------------------------------------------

// Skins beyond this frame's wait among the spares with their buffers, so a
// renderer coming back to view costs no allocation.
void GrowSkins(DrawList& list) {
  if (list.spareSkins.empty()) {
    list.skins.emplace_back();
    return;
  }
  list.skins.push_back(std::move(list.spareSkins.back()));
  list.spareSkins.pop_back();
}

void ShrinkSkins(DrawList& list, size_t count) {
  while (list.skins.size() > count) {
    list.spareSkins.push_back(std::move(list.skins.back()));
    list.skins.pop_back();
  }
}

void AddMeshDraws(DrawList& list, const Renderer& r, const std::shared_ptr<Mesh>& mesh, int skin,
                  const Matrix4x4& model, const Vector3& camPos) {
  const auto& mats = r.sharedMaterials();
  if (mats.empty()) return;
  const Vector3 centre = Vector3(model[3]);
  const float distance = glm::length(centre - camPos);
  const int submeshes = static_cast<int>(mesh->submeshes.size());
  for (int s = 0; s < submeshes; ++s) {
    // Extra submeshes reuse the last material, as a renderer with fewer materials shows them.
    const Material* m = mats[std::min<size_t>(static_cast<size_t>(s), mats.size() - 1)].get();
    if (!m || mesh->submeshes[static_cast<size_t>(s)].size() < 3) continue;
    MeshDraw d;
    d.mesh = mesh;
    d.submesh = s;
    d.material = m;
    d.shader = m->shaderInfo();
    d.model = skin < 0 ? model : Matrix4x4(1.0f);
    d.skin = skin;
    d.queue = m->renderQueue();
    d.transparent = (d.shader && d.shader->transparent) || d.queue >= 2500;
    d.closed = mesh->closed;
    d.distance = distance;
    list.meshes.push_back(std::move(d));
  }
}

// Below this radius on screen, in pixels, a mesh with a far stand-in is drawn
// as that: a sphere of 10 segments is then within 2.5 pixels of a round one.
constexpr float kFarMeshPixels = 48.0f;

// The mesh to draw for a renderer: its far stand-in where the bounds' sphere
// looks smaller than kFarMeshPixels from the camera.
const std::shared_ptr<Mesh>& MeshAtDistance(const std::shared_ptr<Mesh>& mesh, const Vector3& min, const Vector3& max,
                                            const Matrix4x4& model, const Vector3& camPos, float pixelsAtUnit) {
  const std::shared_ptr<Mesh>* far = mesh->farMesh();
  if (!far) return mesh;
  const glm::mat3 a(model);
  const float scale = std::sqrt(std::max({glm::dot(a[0], a[0]), glm::dot(a[1], a[1]), glm::dot(a[2], a[2])}));
  const float radius = glm::length(max - min) * 0.5f * scale;
  const Vector3 centre = Vector3(model * Vector4((min + max) * 0.5f, 1.0f));
  const float distance = glm::length(centre - camPos);
  return distance > radius && radius * pixelsAtUnit < kFarMeshPixels * distance ? *far : mesh;
}

// A skin deformed while drawn may be drawn as its mesh's far stand-in where
// the mesh's bounds, at the scale its first bone gives them, look smaller
// than this radius in pixels. A body part is a few pieces of a runner: at
// this size its largest piece keeps within a pixel of its round outline.
constexpr float kFarSkinPixels = 40.0f;

// The mesh to draw a skin with: its far stand-in where it looks small and the
// stand-in can be deformed by the same bones (weights for every vertex, the
// same bind poses); the skin's own mesh otherwise, and always where it is
// deformed before drawing (from the mesh's own vertices, blend shapes and all).
const std::shared_ptr<Mesh>& SkinMeshAtDistance(const std::shared_ptr<Mesh>& mesh, const SkinDraw& skin,
                                                const Vector3& at, const Vector3& camPos, float pixelsAtUnit) {
  const std::shared_ptr<Mesh>* far = mesh->farMesh();
  if (!far || skin.bones.empty()) return mesh;
  const Mesh& f = **far;
  if (f.boneWeights.size() != f.vertices.size() || f.bindposes.size() != mesh->bindposes.size()) return mesh;
  Vector3 min, max;
  mesh->CurrentBounds(min, max);
  const glm::mat3 a(skin.bones[0]);
  const float scale = std::sqrt(std::max({glm::dot(a[0], a[0]), glm::dot(a[1], a[1]), glm::dot(a[2], a[2])}));
  const float radius = glm::length(max - min) * 0.5f * scale;
  const float distance = glm::length(at - camPos);
  return distance > radius && radius * pixelsAtUnit < kFarSkinPixels * distance ? *far : mesh;
}

void ExtractMeshes(DrawList& list, const Vector3& camPos, float pixelsAtUnit) {
  const ViewPlanes view(list.camera.viewProj);
  size_t skins = 0;
  list.newMeshes.clear();
  list.skinVertices.clear();
  for (Renderer* r : Renderer::All()) {
    if (!r->isActiveAndEnabled()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      if (!mr->mesh || mr->mesh->vertices.empty()) continue;
      // Outside the view too: a prop down the track is then drawn from
      // buffers made when its level was built, not uploaded as it comes into view.
      if (mr->mesh->TakeFirstListing()) list.newMeshes.push_back(mr->mesh);
      const Matrix4x4& model = mr->transform().localToWorldMatrix();
      Vector3 min, max;
      mr->mesh->CurrentBounds(min, max);
      if (view.MayShow(min, max, model))
        AddMeshDraws(list, *r, MeshAtDistance(mr->mesh, min, max, model, camPos, pixelsAtUnit), -1, model, camPos);
    } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      if (!sr->sharedMesh || sr->sharedMesh->vertices.empty()) continue;
      if (skins == list.skins.size()) GrowSkins(list);
      SkinDraw& skin = list.skins[skins];
      // Room for the most bones drawn, once: slots pass from renderer to renderer.
      if (skin.bones.capacity() < kMaxDrawnBones) skin.bones.reserve(kMaxDrawnBones);
      skin.rendererId = sr->instanceId();
      // The skin is world space already, so it is drawn with an identity
      // model; its root bone stands for it when sorting by distance.
      skin.firstVertex = static_cast<uint32_t>(list.skinVertices.size());
      skin.vertexCount = 0;
      if (!sr->SkinMatrices(skin.bones, skin.unweighted, kMaxDrawnBones)) {
        skin.bones.clear();
        sr->SkinVertices(S().skinPositions, S().skinNormals);
        InterleaveVertices(*sr->sharedMesh, &S().skinPositions, &S().skinNormals, list.skinVertices, skin.firstVertex);
        skin.vertexCount = static_cast<uint32_t>(list.skinVertices.size()) - skin.firstVertex;
      }
      Matrix4x4 at(1.0f);
      at[3] = Vector4(sr->rootBone ? sr->rootBone->position() : sr->transform().position(), 1.0f);
      const size_t firstDraw = list.meshes.size();
      AddMeshDraws(list, *r, SkinMeshAtDistance(sr->sharedMesh, skin, Vector3(at[3]), camPos, pixelsAtUnit),
                   static_cast<int>(skins), at, camPos);
      if (sr->blendShapeCount() > 0)
        for (size_t i = firstDraw; i < list.meshes.size(); ++i) list.meshes[i].blendShapes = true;
      // A mirroring bone turns the skin's winding over, and it is drawn with
      // an identity model that cannot tell: such a skin keeps its back faces.
      const Matrix4x4& deform = skin.bones.empty() ? sr->transform().localToWorldMatrix() : skin.bones[0];
      if (glm::determinant(glm::mat3(deform)) < 0)
        for (size_t i = firstDraw; i < list.meshes.size(); ++i) list.meshes[i].closed = false;
      ++skins;
    }
  }
  ShrinkSkins(list, skins);
  // Ties keep the order of extraction; a plain sort on that order as the last
  // key needs no buffer, unlike a stable one.
  for (size_t i = 0; i < list.meshes.size(); ++i) list.meshes[i].order = static_cast<uint32_t>(i);
  std::sort(list.meshes.begin(), list.meshes.end(), [](const MeshDraw& a, const MeshDraw& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    return a.order < b.order;
  });
}

// --- warm draws ------------------------------------------------------------------

// Adds the pairings of one mesh with a renderer's materials that the list
// has no like of: what the backend tells states by (shader, texture, blending,
// vertex colours, skinning) is the same for both then.
void AddWarmDraws(DrawList& list, const Renderer& r, const std::shared_ptr<Mesh>& mesh, bool skinned,
                  bool blendShapes) {
  const auto& mats = r.sharedMaterials();
  if (mats.empty() || mesh->vertices.empty()) return;
  if (mesh->TakeFirstListing()) list.newMeshes.push_back(mesh);
  const bool colored = !mesh->colors.empty(), weighted = SkinnedWhileDrawn(*mesh);
  for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
    const Material* m = mats[std::min(s, mats.size() - 1)].get();
    if (!m || mesh->submeshes[s].size() < 3) continue;
    WarmDraw w;
    w.shader = m->shaderInfo();
    std::shared_ptr<Texture> tex = m->mainTexture();
    if (Shows(tex)) w.texture = std::move(tex);
    w.transparent = (w.shader && w.shader->transparent) || m->renderQueue() >= 2500;
    w.skinned = skinned;
    w.blendShapes = blendShapes;
    const bool known = std::any_of(list.warmDraws.begin(), list.warmDraws.end(), [&](const WarmDraw& o) {
      return o.shader == w.shader && o.texture == w.texture && o.transparent == w.transparent &&
             o.skinned == w.skinned && o.blendShapes == w.blendShapes && !o.mesh->colors.empty() == colored &&
             SkinnedWhileDrawn(*o.mesh) == weighted;
    });
    if (known) continue;
    w.mesh = mesh;
    list.warmDraws.push_back(std::move(w));
  }
}

// Every renderer and particle system of the loaded scenes, active or not, for
// WarmDrawStates: their looks, and the room the lists need for them.
void CollectWarmDraws(DrawList& list) {
  Engine& e = Engine::Current();
  std::vector<Renderer*> renderers;
  std::vector<ParticleSystem*> systems;
  for (const Scene* s : {&e.activeScene(), &e.keepAliveScene()})
    for (auto& root : s->roots()) {
      root->GetComponentsInChildren(renderers, true);
      root->GetComponentsInChildren(systems, true);
    }
  LevelSizes sizes;
  sizes.stamp = S().sizes.stamp + 1;
  for (Renderer* r : renderers) {
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      if (!mr->mesh) continue;
      sizes.meshDraws += mr->mesh->submeshes.size();
      AddWarmDraws(list, *r, mr->mesh, false, false);
      if (const std::shared_ptr<Mesh>* far = mr->mesh->farMesh()) AddWarmDraws(list, *r, *far, false, false);
    } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      if (!sr->sharedMesh) continue;
      const Mesh& mesh = *sr->sharedMesh;
      sizes.meshDraws += mesh.submeshes.size();
      ++sizes.skins;
      const bool before = sr->blendShapeCount() > 0 || !SkinnedWhileDrawn(mesh);
      if (before) {
        sizes.skinVertices += mesh.vertices.size();
        // Once now, so its scratch (and the shared one) has room before a race deforms it.
        sr->SkinVertices(S().skinPositions, S().skinNormals);
      }
      AddWarmDraws(list, *r, sr->sharedMesh, true, sr->blendShapeCount() > 0);
      // A far stand-in is only drawn deformed by its bones.
      if (const std::shared_ptr<Mesh>* far = mesh.farMesh()) AddWarmDraws(list, *r, *far, true, false);
    }
  }
  for (const ParticleSystem* ps : systems) sizes.particles += static_cast<size_t>(std::max(0, ps->main.maxParticles));
  sizes.particleSystems = systems.size();
  S().sizes = sizes;
}

// --- particles -------------------------------------------------------------------

void CollectParticles(SceneObject& o, std::vector<ParticleSystem*>& out) {
  if (!o.activeInHierarchy()) return;
  for (auto& c : o.components())
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && p->isActiveAndEnabled() && p->particleCount() > 0)
      out.push_back(p);
  for (auto& ch : o.transform().children()) CollectParticles(*ch, out);
}

template <class Owners, class T>
uint32_t PlaceIn(const Owners& owners, const T* item) {
  for (size_t i = 0; i < owners.size(); ++i)
    if (owners[i].get() == item) return static_cast<uint32_t>(i);
  return 0;
}

enum class Placed { Yes, OtherScene, TooDeep };

Placed PlaceOf(const ParticleSystem& ps, const Scene* const scenes[2], WalkPlace& place) {
  const SceneObject* chain[WalkPlace::kMaxDepth];
  int depth = 0;
  for (const Transform* t = &ps.transform(); t; t = t->parent()) {
    if (depth == WalkPlace::kMaxDepth) return Placed::TooDeep;
    chain[depth++] = &t->sceneObject();
  }
  const Scene* scene = chain[depth - 1]->scene();
  if (scene != scenes[0] && scene != scenes[1]) return Placed::OtherScene;
  place.length = 0;
  place.at[place.length++] = scene == scenes[0] ? 0 : 1;
  place.at[place.length++] = PlaceIn(scene->roots(), chain[depth - 1]);
  for (int i = depth - 2; i >= 0; --i)
    place.at[place.length++] = WalkPlace::kChild + PlaceIn(chain[i + 1]->transform().children(), chain[i]);
  place.at[place.length++] = PlaceIn(chain[0]->components(), static_cast<const Component*>(&ps));
  return Placed::Yes;
}

// The systems with particles to draw, in the order of a walk of the scenes.
// They are found through the engine's index of live components; a walk of
// every object casting each component costs far more.
void FindParticleSystems(std::vector<ParticleSystem*>& out) {
  auto& found = S().foundSystems;
  found.clear();
  Engine& e = Engine::Current();
  const Scene* scenes[2] = {&e.activeScene(), &e.keepAliveScene()};
  bool placed = true;
  e.components(false).ForEach<ParticleSystem>([&](ParticleSystem& p) {
    if (!placed || !p.isActiveAndEnabled() || p.particleCount() == 0) return;
    WalkPlace place;
    const Placed how = PlaceOf(p, scenes, place);
    if (how == Placed::Yes) found.emplace_back(place, &p);
    if (how == Placed::TooDeep) placed = false;  // walk instead
  });
  if (!placed) {
    for (const Scene* s : scenes)
      for (auto& root : s->roots()) CollectParticles(*root, out);
    return;
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [place, p] : found) out.push_back(p);
}

void ExtractParticles(DrawList& list) {
  auto& systems = S().systems;
  systems.clear();
  FindParticleSystems(systems);
  const Vector3 towardLight = -glm::normalize(list.light.direction);
  for (ParticleSystem* ps : systems) {
    const bool local = ps->main.simulationSpace == SimulationSpace::Local;
    const bool cards = ps->look == ParticleLook::Card;
    const Matrix4x4& toWorld = ps->transform().localToWorldMatrix();
    const uint32_t firstIndex = static_cast<uint32_t>(list.particleIndices.size());
    for (const Particle& p : ps->particles()) {
      const uint32_t base = static_cast<uint32_t>(list.particleVertices.size());
      const Vector3 c = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
      Vector3 right = list.camera.right, up = list.camera.up;
      float w = p.size * 0.5f, h = w;
      Color colour = p.color;
      if (cards) {
        // The card lies in the plane its rotation turns it into; both faces
        // are lit alike, so a tumbling card flashes as it turns to the light.
        const Quaternion q = QuaternionFromEuler(p.rotation);
        right = q * Vector3(1, 0, 0);
        up = q * Vector3(0, 1, 0);
        h = w * ps->cardAspect;
        const float through = ps->cardTranslucency;
        const float facing = through + (1 - through) * std::abs(glm::dot(q * Vector3(0, 0, 1), towardLight));
        const Vector3 lit = list.light.ambient + list.light.color * facing;
        colour = Color(std::min(1.0f, p.color.r * lit.x), std::min(1.0f, p.color.g * lit.y),
                       std::min(1.0f, p.color.b * lit.z), p.color.a);
      }
      const Vector3 corners[4] = {c - right * w - up * h, c + right * w - up * h, c + right * w + up * h,
                                  c - right * w + up * h};
      const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k)
        list.particleVertices.push_back({{corners[k].x, corners[k].y, corners[k].z},
                                         {0, 0, 1},
                                         {uvs[k][0], uvs[k][1]},
                                         {colour.r, colour.g, colour.b, colour.a}});
      list.particleIndices.insert(list.particleIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    const uint32_t count = static_cast<uint32_t>(list.particleIndices.size()) - firstIndex;
    if (count > 0) list.particles.push_back({firstIndex, count, cards});
  }
}

// --- the 2D layer ----------------------------------------------------------------

void AddBatch(DrawList& list, UiImage image, const std::shared_ptr<Texture>& texture, const Rect& clip, uint32_t first,
              uint32_t count) {
  // A texture with nothing to show samples white, like no texture at all.
  if (image == UiImage::Texture && !Shows(texture)) image = UiImage::White;
  const bool textured = image == UiImage::Texture;
  if (!list.uiBatches.empty()) {
    UiBatch& b = list.uiBatches.back();
    if (b.image == image && (!textured || b.texture == texture) && b.clip == clip &&
        b.firstIndex + b.indexCount == first) {
      b.indexCount += count;
      return;
    }
  }
  list.uiBatches.push_back({image, textured ? texture : nullptr, clip, first, count});
}

void PushQuad(DrawList& list, const std::array<Vector2, 4>& p, const Rect& uv, const Color& c) {
  const uint32_t base = static_cast<uint32_t>(list.uiVertices.size());
  const float us[4] = {uv.x, uv.xMax(), uv.xMax(), uv.x};
  const float vs[4] = {uv.y, uv.y, uv.yMax(), uv.yMax()};
  for (int k = 0; k < 4; ++k) list.uiVertices.push_back({p[k].x, p[k].y, us[k], vs[k], c.r, c.g, c.b, c.a});
  list.uiIndices.insert(list.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void ExtractUi(DrawList& list) {
  list.uiScale = Draw2D::contentScale();
  list.uiOffset = Draw2D::designOffset();
  // A record left from an earlier frame is not this frame's layer.
  if (Draw2D::recordedFrame() != Time::frameCount()) return;
  const float scale = list.uiScale;
  for (const Draw2DCommand& c : Draw2D::commands()) {
    const uint32_t first = static_cast<uint32_t>(list.uiIndices.size());
    switch (c.kind) {
      case Draw2DKind::Quad:
        PushQuad(list, c.corners, c.uv, c.color);
        AddBatch(list, UiImage::Texture, c.texture, c.clip, first, 6);
        break;
      case Draw2DKind::Text: {
        std::vector<GlyphQuad>& glyphs = S().glyphs;
        glyphs.clear();
        Fonts::LayoutInto(c.text, c.style, c.origin, scale, glyphs);
        for (const GlyphQuad& g : glyphs) {
          const Rect& r = g.rect;
          PushQuad(list, {{{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}}}, g.uv, c.color);
        }
        const uint32_t count = static_cast<uint32_t>(list.uiIndices.size()) - first;
        if (count > 0) AddBatch(list, UiImage::Glyphs, nullptr, c.clip, first, count);
        break;
      }
      case Draw2DKind::Triangles: {
        const uint32_t base = static_cast<uint32_t>(list.uiVertices.size());
        const auto& vs = Draw2D::vertices();
        const auto& is = Draw2D::indices();
        for (uint32_t i = 0; i < c.vertexCount; ++i) {
          const Draw2DVertex& v = vs[c.firstVertex + i];
          list.uiVertices.push_back(
              {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
        }
        for (uint32_t i = 0; i < c.indexCount; ++i) list.uiIndices.push_back(base + is[c.firstIndex + i]);
        switch (c.image) {
          case Draw2DImage::Texture:
            AddBatch(list, UiImage::Texture, c.texture, c.clip, first, c.indexCount);
            break;
          case Draw2DImage::GuiFontAtlas:
            AddBatch(list, UiImage::Texture, Draw2D::guiFontAtlas(), c.clip, first, c.indexCount);
            break;
          case Draw2DImage::GlyphAtlas:
            AddBatch(list, UiImage::Glyphs, nullptr, c.clip, first, c.indexCount);
            break;
          case Draw2DImage::None:
            AddBatch(list, UiImage::White, nullptr, c.clip, first, c.indexCount);
            break;
        }
        break;
      }
    }
  }
  // Laying out text above may have grown the atlas; the backend uploads it when its version moved.
  if (!list.uiIndices.empty()) list.glyphs = &Fonts::atlas();
}

// Room in the list for the level last looked at, so its race grows nothing.
void ReserveForLevel(DrawList& list) {
  const LevelSizes& s = S().sizes;
  list.reservedFor = s.stamp;
  list.meshes.reserve(s.meshDraws);
  list.skins.reserve(s.skins);
  list.spareSkins.reserve(s.skins);
  while (list.skins.size() + list.spareSkins.size() < s.skins) {
    list.spareSkins.emplace_back();
    list.spareSkins.back().bones.reserve(kMaxDrawnBones);
  }
  list.skinVertices.reserve(s.skinVertices);
  list.particleVertices.reserve(4 * s.particles);
  list.particleIndices.reserve(6 * s.particles);
  list.particles.reserve(s.particleSystems);
  S().foundSystems.reserve(s.particleSystems);
  S().systems.reserve(s.particleSystems);
}

}  // namespace

void ExtractDrawList(DrawList& list, int width, int height) {
  if (list.reservedFor != S().sizes.stamp) ReserveForLevel(list);
  list.hasCamera = false;
  list.camera = DrawCamera{};
  list.light = DrawLight{};
  list.meshes.clear();
  list.warmDraws.clear();
  list.particleVertices.clear();
  list.particleIndices.clear();
  list.particles.clear();
  list.uiVertices.clear();
  list.uiIndices.clear();
  list.uiBatches.clear();
  list.glyphs = nullptr;
  list.time = static_cast<float>(Time::time());

  Camera* cam = Camera::main();
  if (cam) list.camera.background = cam->backgroundColor;
  if (cam && Engine::Exists()) {
    list.hasCamera = true;
    const Matrix4x4 proj = cam->projectionMatrix(static_cast<float>(width) / std::max(1, height));
    list.camera.viewProj = proj * cam->viewMatrix();
    list.camera.position = cam->transform().position();
    list.camera.right = cam->transform().right();
    list.camera.up = cam->transform().up();
    if (const Light* light = Light::main()) {
      const float i = light->intensity;
      list.light.direction = light->direction();
      list.light.color = Vector3(light->color.r * i, light->color.g * i, light->color.b * i);
      list.light.ambient = Vector3(light->ambient.r, light->ambient.g, light->ambient.b);
    } else {
      list.light.direction = glm::normalize(Vector3(0.3f, -1.0f, 0.6f));
    }
    // How many pixels one unit across spans at one unit ahead.
    ExtractMeshes(list, list.camera.position, std::abs(proj[1][1]) * 0.5f * static_cast<float>(height));
    ExtractParticles(list);
    if (S().warmPending) {
      S().warmPending = false;
      CollectWarmDraws(list);
      ReserveForLevel(list);
    }
  } else {
    ShrinkSkins(list, 0);
  }
  ExtractUi(list);
}

void WarmDrawStates() { S().warmPending = true; }

}  // namespace engine
