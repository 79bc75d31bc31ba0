/*
 * Waits for a runner who has not fallen to come close, then flies off on an arc computed here and
 * deactivates its object when lifetime runs out. The _knocked flag divides OnUpdate into searching
 * and flying, and is never cleared, so a block is knocked once. Knock() sets the velocity and spin
 * axis that the flight then uses.
 */
#include "game/runner/KnockBlock.h"

#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/runner/Bursts.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"

namespace runner {

void KnockBlock::ReadSettings(engine::Settings& s) {
  s.Read("reach", reach);
  s.Read("knockSpeed", knockSpeed);
  s.Read("lift", lift);
  s.Read("spin", spin);
  s.Read("lifetime", lifetime);
}

void KnockBlock::Knock(const engine::Vector3& from) {
  if (_knocked) return;
  _knocked = true;
  const engine::Vector3 p = transform().position();
  // Away from the fist: mostly ahead, to the side the runner was not on.
  float side = p.x - from.x;
  // Nearly in line (under 0.05 apart), the block's own x picks the side, away from the track's x =
  // 0. Otherwise a block at 2 and a runner at 1.5 give side 1, so 4.2 sideways at knockSpeed 7.
  side = std::abs(side) < 0.05f ? (p.x >= 0 ? 1.0f : -1.0f) : side / std::abs(side);
  _velocity = engine::Vector3(side * knockSpeed * 0.6f, lift, knockSpeed);
  _spinAxis = glm::normalize(engine::Vector3(1.0f, 0.0f, -side * 0.6f));
  BurstRecipe puff = Bursts::Puff(engine::Color(1.0f, 0.95f, 0.8f, 1));
  puff.count = 10;
  puff.up = engine::Vector3(0, 0.4f, -1.0f);
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  Bursts::Spawn(puff, p, m ? m->levelRoot() : nullptr);
}

void KnockBlock::OnUpdate() {
  const float dt = engine::Time::deltaTime();
  if (!_knocked) {
    VavuvirarudoManager* m = VavuvirarudoManager::inst();
    if (!m) return;
    const engine::Vector3 p = transform().position();
    for (const auto& r : m->franks()) {
      const Vavuvirarudo* v = r.Get();
      if (!v || v->hasFallen()) continue;
      const engine::Vector3 q = v->transform().position();
      // The height limit is fixed and does not scale with reach.
      if (std::abs(q.x - p.x) < reach && std::abs(q.z - p.z) < reach && std::abs(q.y - p.y) < 2.5f) {
        Knock(q);
        break;
      }
    }
    return;
  }
  _age += dt;
  if (_age >= lifetime) {
    sceneObject().SetActive(false);
    return;
  }
  // Gravity changes the speed before the move; a lift of 4 peaks after about 0.4 seconds.
  _velocity.y -= 9.8f * dt;
  engine::Transform& t = transform();
  t.SetPosition(t.position() + _velocity * dt);
  // Multiplying on the left spins the block about a world axis, however it is already turned.
  t.SetRotation(glm::angleAxis(spin * dt * engine::Math::Deg2Rad, _spinAxis) * t.rotation());
}

}  // namespace runner
