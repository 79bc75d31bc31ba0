#pragma once
// How a door puts its icon and style onto its renderers.

#include "engine/Renderer.h"
#include "game/runner/BuffData.h"

namespace runner {

struct DoorLooks {
  // The renderer's own material copy gets the part's icon as main texture,
  // so each door shows its own icon.
  static void ShowIcon(engine::Renderer* iconRenderer, const AddPartBuff& buff);
  static void SetBorderMaterial(engine::Renderer* renderer, const DoorStyle& style);
  // Only when the style has an inside material.
  static void SetInnerMaterial(engine::Renderer* renderer, const DoorStyle& style);
};

}  // namespace runner
