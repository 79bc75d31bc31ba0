#pragma once
// How a door puts its icon and style onto its renderers. Kept apart so the
// door logic does not depend on the renderer and material types.

#include "engine/Component.h"
#include "game/runner/BuffData.h"

namespace runner {

struct DoorLooks {
  // The renderer's own material copy gets the part's icon as main texture.
  static void ShowIcon(engine::Component* iconRenderer, const AddPartBuff& buff);
  static void SetBorderMaterial(engine::Component* renderer, const DoorStyle& style);
  // Only when the style has an inside material.
  static void SetInnerMaterial(engine::Component* renderer, const DoorStyle& style);
};

}  // namespace runner
