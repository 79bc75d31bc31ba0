#pragma once
// Draws the world bounds of every enabled trigger volume as wire boxes over
// the game, seen from the main camera, so authored doors, zoom sections and
// fall zones can be checked while playing. Needs the GUI on (the console
// turns it on).

#include "engine/Component.h"

namespace debug {

class TriggerVolumeView final : public engine::Behaviour {
 public:
  void OnGui() override;
};

}  // namespace debug
