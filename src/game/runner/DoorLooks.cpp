#include "game/runner/DoorLooks.h"

namespace runner {

void DoorLooks::ShowIcon(engine::Component* iconRenderer, const AddPartBuff& buff) {
  (void)iconRenderer;
  (void)buff;
}

void DoorLooks::SetBorderMaterial(engine::Component* renderer, const DoorStyle& style) {
  (void)renderer;
  (void)style;
}

void DoorLooks::SetInnerMaterial(engine::Component* renderer, const DoorStyle& style) {
  (void)renderer;
  (void)style;
}

}  // namespace runner
