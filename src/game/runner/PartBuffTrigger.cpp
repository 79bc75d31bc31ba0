#include "game/runner/PartBuffTrigger.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "game/runner/DoorLooks.h"
#include "game/runner/VavuvirarudoPartDoor.h"

namespace runner {

void PartBuffTrigger::ReadSettings(engine::Settings& s) {
  VelTagger::ReadSettings(s);
  s.Read("buffData", buffData);
}

void PartBuffTrigger::OnCreate() {
  // Set before the base's OnCreate, so that the base's own set-up already runs with the part tag.
  velTag = VelTags::PART_BUFF;
  VelTagger::OnCreate();
}

namespace {
// The session's part doors.
struct PartDoorsState {
  std::vector<engine::Ref<engine::Transform>> doors;
};
std::vector<engine::Ref<engine::Transform>>& DoorList() {
  return engine::Context::Current().Get<PartDoorsState>().doors;
}
}  // namespace

std::vector<engine::Ref<engine::Transform>>& VavuvirarudoPartDoor::allDoors() { return DoorList(); }
void VavuvirarudoPartDoor::ReadSettings(engine::Settings& s) {
  PartBuffTrigger::ReadSettings(s);
  s.Read("_iconRender", _iconRender);
  s.Read("_styleDoor", _styleDoor);
  s.Read("_arrBorders", _arrBorders);
  s.Read("_innr", _innr);
  s.Read("_arrHideAfterPass", _arrHideAfterPass);
}

void VavuvirarudoPartDoor::OnStart() {
  auto& doors = DoorList();
  const engine::Ref<engine::Transform> self(transform());
  // The search keeps a door from being listed twice. Doors are appended as they start, which need
  // not be track order.
  if (std::find(doors.begin(), doors.end(), self) == doors.end()) doors.push_back(self);
  if (!buffData) {
    // Without its part data the door can give nothing; it stays on the track
    // as a plain frame so the level still plays.
    engine::Log::Error(fmt::format("VavuvirarudoPartDoor: door '{}' has no part data (buffData)", transform().Path()));
  } else {
    DoorLooks::ShowIcon(_iconRender.Get(), *buffData);
  }
  if (_styleDoor) {
    for (auto& b : _arrBorders) DoorLooks::SetBorderMaterial(b.Get(), *_styleDoor);
    if (_innr) DoorLooks::SetInnerMaterial(_innr.Get(), *_styleDoor);
  }
}

void VavuvirarudoPartDoor::OnDestroy() {
  auto& doors = DoorList();
  engine::Transform* self = &transform();
  // Also sweeps out references whose door is already gone.
  std::erase_if(doors, [self](const engine::Ref<engine::Transform>& r) { return !r || r.Get() == self; });
}

void VavuvirarudoPartDoor::OnHit() {
  PartBuffTrigger::OnHit();
  for (auto& o : _arrHideAfterPass)
    if (o) o->SetActive(false);
}

}  // namespace runner
