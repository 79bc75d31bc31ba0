#include "game/runner/DoorFader.h"

#include <algorithm>

#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Settings.h"
#include "game/runner/CamFollower.h"

namespace runner {

void DoorFader::RegisterShader() {
  engine::Shader::Register(engine::ShaderInfo(kFadeShader, 3000, /*transparent=*/true, /*lit=*/true));
}

void DoorFader::ReadSettings(engine::Settings& s) {
  s.Read("fadeDistance", fadeDistance);
  s.Read("minAlpha", minAlpha);
}

float DoorFader::AlphaFor(float behind) const {
  if (behind <= 0) return 1.0f;
  if (fadeDistance <= 0) return minAlpha;
  return std::max(minAlpha, 1.0f - (1.0f - minAlpha) * behind / fadeDistance);
}

// Made as the door starts, so a door that wakes mid-race in a resting section
// of the track makes none then.
void DoorFader::OnStart() {
  if (!_copiesMade) Prepare();
}

void DoorFader::OnLateUpdate() {
  CamFollower* cam = CamFollower::inst();
  const engine::Transform* player = cam ? cam->player.Get() : nullptr;
  if (!player) return;
  SetAlpha(AlphaFor(player->position().z - transform().position().z));
}

void DoorFader::Prepare() {
  _copiesMade = true;
  std::vector<engine::Renderer*> renderers;
  sceneObject().GetComponentsInChildren(renderers, true);
  _prepared.reserve(renderers.size());
  _faded.reserve(renderers.size());
  for (engine::Renderer* r : renderers) {
    // A renderer that already has its own copy (the icon) fades that one.
    if (r->hasInstanceMaterial()) {
      _prepared.push_back({r, nullptr, r->material()});
      continue;
    }
    std::shared_ptr<engine::Material> shared = r->sharedMaterial();
    if (!shared) {
      _prepared.push_back({r, nullptr, nullptr});
      continue;
    }
    std::shared_ptr<engine::Material> copy = engine::Material::Copy(*shared);
    _prepared.push_back({r, std::move(shared), std::move(copy)});
  }
}

void DoorFader::SetAlpha(float a) {
  if (a == _alpha) return;
  _alpha = a;
  if (!_switched) {
    _switched = true;
    if (!_copiesMade) Prepare();
    // The renderers shown when the fade starts (a door hides some parts once passed).
    for (Prepared& p : _prepared) {
      engine::Renderer* r = p.renderer.Get();
      if (!r || !r->sceneObject().activeInHierarchy()) continue;
      std::shared_ptr<engine::Material> m;
      if (r->hasInstanceMaterial() || !p.copy || r->sharedMaterial() != p.source) {
        m = r->material();  // changed since the copy was made: copied now, as it stands
      } else {
        r->SetMaterial(p.copy);
        m = std::move(p.copy);
      }
      if (!m) continue;
      // Blended materials (the inner pane) keep their shader and their own opacity as the full one.
      const engine::ShaderInfo* info = m->shaderInfo();
      if (!info || !info->transparent) m->SetShader(!info || info->lit ? kFadeShader : "Transparent");
      const float full = m->color().a;
      _faded.emplace_back(std::move(m), full);
    }
    _prepared.clear();
  }
  for (auto& [m, full] : _faded) {
    engine::Color c = m->color();
    c.a = a * full;
    m->SetColor(c);
  }
}

}  // namespace runner
