#include "game/runner/ZoomBuffTrigger.h"

#include <fmt/format.h>

#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/app/Message.h"
#include "game/runner/CamFollower.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"

namespace runner {

void ZoomBuffTrigger::ReadSettings(engine::Settings& s) {
  VelTagger::ReadSettings(s);
  s.Read("buffZoom", buffZoom);
  s.Read("isMoveUp", isMoveUp);
  s.Read("lockDirection", lockDirection);
  s.Read("_tlFixedPoint", _tlFixedPoint);
}

void ZoomBuffTrigger::OnCreate() {
  velTag = VelTags::ZOOM_BUFF;
  VelTagger::OnCreate();
  if (!buffZoom)
    engine::Log::Error(fmt::format("ZoomBuffTrigger: trigger '{}' has no buff (buffZoom)", transform().Path()));
}

void ZoomBuffTrigger::FixPos(engine::Transform& tlTarget) const {
  const engine::Transform* fixed = _tlFixedPoint.Get();
  if (!fixed) return;
  engine::Vector3 p = tlTarget.position();
  p.y = fixed->position().y;
  tlTarget.SetPosition(p);
}

void FallZoomBuffTrigger::MakeFall(engine::SceneObject& obj) {
  // A runner carries its gravity from the start, switched off until it falls.
  if (auto* fall = obj.GetComponent<FallingDown>(); fall && !fall->enabled())
    fall->SetEnabled(true);
  else
    obj.AddComponent<FallingDown>();
  CamFollower* cam = CamFollower::inst();
  if (cam && cam->player.Get() == &obj.transform()) {
    // A fixed marker where the runner fell, so the camera holds its place.
    // It lives under the level layout, so it goes when the next level is built.
    VavuvirarudoManager* m = VavuvirarudoManager::inst();
    engine::SceneObject* marker = m ? m->fallMarker() : nullptr;
    if (!marker) marker = engine::SceneObject::Create("FallMarker", m ? m->levelRoot() : nullptr);
    marker->transform().SetPositionAndRotation(obj.transform().position(), obj.transform().rotation());
    cam->player = marker->transform();
  }
  if (obj.tag == VelTagText(VelTags::PLAYER))
    if (VavuvirarudoManager* m = VavuvirarudoManager::inst()) m->OnPlayerFell();
}

void FallingDown::OnLateUpdate() {
  const float dt = engine::Time::deltaTime();
  v += g * dt;
  engine::Transform& t = transform();
  t.SetPosition(t.position() - engine::Vector3(0, v * dt, 0));
}

void EndTrigger::OnTriggerEnter(engine::Collider& other) {
  // Every runner's arrival is timed for the places; only the player's ends the level.
  if (auto* runner = other.sceneObject().GetComponent<Vavuvirarudo>())
    if (VavuvirarudoManager* m = VavuvirarudoManager::inst()) m->OnRunnerArrived(*runner);
  if (other.sceneObject().tag == VelTagText(VelTags::PLAYER)) app::Message::Send(app::MsgType::FRANK_FINAL);
}

}  // namespace runner
