#include "game/runner/RunnerLook.h"

#include <cmath>
#include <numbers>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Settings.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/Vavuvirarudo.h"

namespace runner {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Just above the track, so the patch never fights with its surface.
constexpr float kGroundLift = 0.03f;
constexpr float kArrowHeight = 2.75f;
// A flyer's body rises over its ring and shadow: the arrow keeps above it.
constexpr float kFlyArrowLift = 1.3f;

engine::SceneObject* Child(engine::Transform& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material) {
  engine::SceneObject* o = engine::SceneObject::Create(name, &parent);
  // The default height suits what lies on the ground; OnCreate moves the arrow up afterwards.
  o->transform().SetLocalPosition({0, kGroundLift, 0});
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetMaterial(std::move(material));
  return o;
}

}  // namespace

void RunnerLook::ReadSettings(engine::Settings& s) {
  s.Read("tint", tint);
  s.Read("marker", marker);
}

std::shared_ptr<engine::Mesh> RunnerLook::RingMesh(float inner, float outer, int segments) {
  auto m = std::make_shared<engine::Mesh>();
  m->submeshes.emplace_back();
  // The last step repeats the first position so that u can run from 0 to 1 without wrapping back:
  // 40 segments give 41 pairs, or 82 vertices.
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(a), s = std::sin(a);
    for (float r : {inner, outer}) {
      m->vertices.push_back({c * r, 0, s * r});
      m->normals.push_back({0, 1, 0});
      m->uv.push_back({static_cast<float>(i) / static_cast<float>(segments), r == inner ? 0.0f : 1.0f});
    }
    if (i == segments) break;
    const uint32_t b = static_cast<uint32_t>(i) * 2;
    // Vertices alternate inner, outer. Both triangles are wound so that their cross product points
    // to +y, like the normals; the reverse order would turn the ring face down.
    m->submeshes[0].insert(m->submeshes[0].end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<engine::Mesh> RunnerLook::ArrowMesh(float radius, float height, int segments) {
  auto m = std::make_shared<engine::Mesh>();
  m->submeshes.emplace_back();
  auto& idx = m->submeshes[0];
  // One tip and one rim vertex per side, so every side shades flat; then the lid.
  const float slope = radius / height;
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const float am = 0.5f * (a0 + a1);
    // The normal at the middle of the side, tilted down because the cone widens upward: radius
    // 0.22 and height 0.45 give a slope of about 0.49. The height must not be 0, since the slope
    // divides by it.
    const engine::Vector3 n = glm::normalize(engine::Vector3(std::cos(am), -slope, std::sin(am)));
    const uint32_t b = static_cast<uint32_t>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {{0, 0, 0},
                                           {std::cos(a0) * radius, height, std::sin(a0) * radius},
                                           {std::cos(a1) * radius, height, std::sin(a1) * radius}});
    m->normals.insert(m->normals.end(), {n, n, n});
    idx.insert(idx.end(), {b, b + 1, b + 2});
  }
  // The lid needs vertices of its own, as its normals point up. With 16 segments the sides take
  // indices 0 to 47, the centre is 48 and the rim runs from 49 to 65.
  const uint32_t centre = static_cast<uint32_t>(m->vertices.size());
  m->vertices.push_back({0, height, 0});
  m->normals.push_back({0, 1, 0});
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    m->vertices.push_back({std::cos(a) * radius, height, std::sin(a) * radius});
    m->normals.push_back({0, 1, 0});
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t a = centre + 1 + static_cast<uint32_t>(i);
    // The later rim vertex comes first so that the lid faces up.
    idx.insert(idx.end(), {centre, a + 1, a});
  }
  m->uv.assign(m->vertices.size(), {0.5f, 0.5f});
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<engine::Texture> RunnerLook::BlobTexture(int size) {
  auto t = std::make_shared<engine::Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres are mapped into -1 to 1, which keeps the blob symmetric about the middle of
      // the texture.
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Full in the middle, then a smooth fall to nothing at the rim.
      const float k = std::clamp((1.0f - d) / 0.55f, 0.0f, 1.0f);
      // Smoothstep: k stays 1 up to a distance of 0.45, and at 0.725 both k and a are 0.5, about
      // half covered.
      const float a = k * k * (3.0f - 2.0f * k);
      t->SetPixel32(x, y, {0, 0, 0, static_cast<uint8_t>(std::lround(a * 255.0f))});
    }
  t->filterMode = engine::FilterMode::Bilinear;
  t->wrapMode = engine::WrapMode::Clamp;
  return t;
}

void RunnerLook::OnCreate() {
  engine::Transform& root = transform();
  // The blob: a flat quad (the built-in quad faces -z; turned to face up).
  auto shadowMat = std::make_shared<engine::Material>("Transparent");
  shadowMat->SetMainTexture(BlobTexture(64));
  shadowMat->SetColor({1, 1, 1, 0.45f});
  // RunnerMoments finds this child and the Marker below by name to hide them in a fall, so the
  // names must stay in step.
  engine::SceneObject* shadow = Child(root, "Shadow", engine::Mesh::Quad(), shadowMat);
  shadow->transform().SetLocalRotation(engine::QuaternionFromEuler({90, 0, 0}));
  shadow->transform().SetLocalScale({1.3f, 1.3f, 1.3f});
  if (!marker) return;
  auto markMat = std::make_shared<engine::Material>("Unlit");
  markMat->SetColor(tint);
  Child(root, "Marker", RingMesh(0.55f, 0.72f, 40), markMat);
  auto arrowMat = std::make_shared<engine::Material>("Toon");
  arrowMat->SetColor(tint);
  engine::SceneObject* arrow = Child(root, "Arrow", ArrowMesh(0.22f, 0.45f, 16), arrowMat);
  arrow->transform().SetLocalPosition({0, kArrowHeight, 0});
  _arrow = arrow->transform();
}

void RunnerLook::ApplyTint() {
  std::vector<engine::SkinnedMeshRenderer*> skins;
  sceneObject().GetComponentsInChildren(skins, true);
  for (engine::SkinnedMeshRenderer* r : skins) {
    if (r->sceneObject().name != kTintedPart) continue;
    if (std::shared_ptr<engine::Material> m = r->material()) {
      // A plain colour, not the skin texture times the colour: it must read from afar.
      m->SetMainTexture(nullptr);
      m->SetColor(tint);
    }
    // Filling _tinted ends the search, which OnLateUpdate otherwise repeats each frame.
    _tinted = r;
    return;
  }
}

void RunnerLook::OnLateUpdate() {
  // Parts are spawned on demand, so the torso may come after this look.
  if (!_tinted) ApplyTint();
  if (engine::Transform* a = _arrow.Get()) {
    const float dt = engine::Time::deltaTime();
    _bob += dt;
    const Vavuvirarudo* r = sceneObject().GetComponent<Vavuvirarudo>();
    const body::VavuvirarudoCombiner* c = r ? r->combiner() : nullptr;
    const float lift = c && c->typeAnm == body::BodyAnmType::FLY ? kFlyArrowLift : 0.0f;
    _lift += (lift - _lift) * std::min(1.0f, dt * 6.0f);
    a->SetLocalPosition({0, kArrowHeight + _lift + 0.12f * std::sin(_bob * 4.0f), 0});
  }
}

}  // namespace runner
