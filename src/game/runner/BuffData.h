#pragma once
// The authored data the track's triggers and runners read: the section and
// part buffs (shared with the body, which hands out the best-match bonus)
// and the door looks.

#include <memory>

#include "engine/Asset.h"
#include "engine/Material.h"
#include "game/body/BuffData.h"

namespace runner {

using body::AddPartBuff;
using body::JointZoomBuff;
using body::SpeedBuff;
using body::ZoomBuff;

// Materials for a door's frame pieces and its inside panel.
class DoorStyle : public engine::Asset {
 public:
  std::shared_ptr<engine::Material> matBorder;
  std::shared_ptr<engine::Material> matInternal;

  void ReadSettings(engine::Settings& settings) override;
};

}  // namespace runner
