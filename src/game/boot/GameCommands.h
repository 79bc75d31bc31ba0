#pragma once
// The game's console commands, for playing and testing: jump to a level, give
// the player a named part, toggle the player bot, slow motion, show trigger
// volumes. Sits beside the console on the boot object and hands its command
// table to the console's hook at the start step.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "game/debug/GMCommandTable.h"

namespace boot {

class GameCommands final : public engine::Behaviour {
 public:
  debug::GMCommandTable& table() { return _table; }

  void OnCreate() override;
  void OnStart() override;

 private:
  debug::GMCommandTable _table;
  engine::Ref<engine::SceneObject> _bot;
  engine::Ref<engine::SceneObject> _triggerView;
};

}  // namespace boot
