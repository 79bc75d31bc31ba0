/*
 * Dresses a door's renderers: the icon texture goes on the renderer's own material, border and
 * inside take the style's shared ones, and a null renderer or absent style material changes
 * nothing.
 */
#include "game/runner/DoorLooks.h"

namespace runner {

void DoorLooks::ShowIcon(engine::Renderer* iconRenderer, const AddPartBuff& buff) {
  if (!iconRenderer) return;
  if (auto m = iconRenderer->material()) m->SetMainTexture(buff.texIcon);
}

void DoorLooks::SetBorderMaterial(engine::Renderer* renderer, const DoorStyle& style) {
  if (renderer && style.matBorder) renderer->SetSharedMaterial(style.matBorder);
}

void DoorLooks::SetInnerMaterial(engine::Renderer* renderer, const DoorStyle& style) {
  if (renderer && style.matInternal) renderer->SetSharedMaterial(style.matInternal);
}

}  // namespace runner
