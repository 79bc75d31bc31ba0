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

void DoorFader::OnLateUpdate() {
  CamFollower* cam = CamFollower::inst();
  const engine::Transform* player = cam ? cam->player.Get() : nullptr;
  if (!player) return;
  SetAlpha(AlphaFor(player->position().z - transform().position().z));
}

void DoorFader::SetAlpha(float a) {
  if (a == _alpha) return;
  _alpha = a;
  if (!_switched) {
    _switched = true;
    std::vector<engine::Renderer*> renderers;
    sceneObject().GetComponentsInChildren(renderers);
    for (engine::Renderer* r : renderers) {
      std::shared_ptr<engine::Material> m = r->material();
      if (!m) continue;
      // Blended materials (the inner pane) keep their shader and their own opacity as the full one.
      const engine::ShaderInfo* info = m->shaderInfo();
      if (!info || !info->transparent) m->SetShader(!info || info->lit ? kFadeShader : "Transparent");
      const float full = m->color().a;
      _faded.emplace_back(std::move(m), full);
    }
  }
  for (auto& [m, full] : _faded) {
    engine::Color c = m->color();
    c.a = a * full;
    m->SetColor(c);
  }
}

}  // namespace runner
