#include "game/runner/RunnerTypes.h"

#include "engine/Registry.h"
#include "game/runner/BuffData.h"

namespace runner {

void RegisterRunnerTypes() {
  using engine::Registry;
  Registry::RegisterAsset<SpeedBuff>("SpeedBuff");
  Registry::RegisterAsset<ZoomBuff>("ZoomBuff");
  Registry::RegisterAsset<JointZoomBuff>("JointZoomBuff");
  Registry::RegisterAsset<AddPartBuff>("AddPartBuff");
  Registry::RegisterAsset<DoorStyle>("DoorStyle");
}

}  // namespace runner
