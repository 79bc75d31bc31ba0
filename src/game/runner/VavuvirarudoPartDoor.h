#pragma once
// A door across the track that adds one body part. Every live door is listed
// in one process-wide list that the AI compasses choose from.

#include <memory>
#include <vector>

#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "game/runner/PartBuffTrigger.h"

namespace runner {

class VavuvirarudoPartDoor final : public PartBuffTrigger {
 public:
  // Doors that have started and are not yet destroyed, in the order the last
  // door choice left them.
  static std::vector<engine::Ref<engine::Transform>>& allDoors();

  // Renderers, found by reference inside the door's template.
  engine::Ref<engine::Renderer> _iconRender;
  std::shared_ptr<DoorStyle> _styleDoor;
  std::vector<engine::Ref<engine::Renderer>> _arrBorders;
  engine::Ref<engine::Renderer> _innr;
  std::vector<engine::Ref<engine::SceneObject>> _arrHideAfterPass;

  void OnHit() override;
  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnStart() override;
  void OnDestroy() override;
};

}  // namespace runner
