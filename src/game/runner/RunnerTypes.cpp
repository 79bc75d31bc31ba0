#include "game/runner/RunnerTypes.h"

#include "engine/Registry.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/BuffData.h"
#include "game/runner/Bursts.h"
#include "game/runner/CamFollower.h"
#include "game/runner/ClimbHolds.h"
#include "game/runner/Compass.h"
#include "game/runner/DoorFader.h"
#include "game/runner/InputManager.h"
#include "game/runner/KnockBlock.h"
#include "game/runner/LevelTuning.h"
#include "game/runner/PartBuffTrigger.h"
#include "game/runner/RoadMaker.h"
#include "game/runner/RunnerLook.h"
#include "game/runner/RunnerMoments.h"
#include "game/runner/TargetCompass.h"
#include "game/runner/TrackEffects.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoCfg.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/Voyager.h"
#include "game/runner/WaterShader.h"
#include "game/runner/ZoomBuffTrigger.h"

namespace runner {

void RegisterRunnerTypes() {
  using engine::Registry;
  Registry::RegisterAsset<SpeedBuff>("SpeedBuff");
  Registry::RegisterAsset<ZoomBuff>("ZoomBuff");
  Registry::RegisterAsset<JointZoomBuff>("JointZoomBuff");
  Registry::RegisterAsset<AddPartBuff>("AddPartBuff");
  Registry::RegisterAsset<DoorStyle>("DoorStyle");
  Registry::RegisterAsset<RoadData>("RoadData");

  Registry::RegisterComponent<VelTagger>("VelTagger");
  Registry::RegisterComponent<PartBuffTrigger>("PartBuffTrigger");
  Registry::RegisterComponent<VavuvirarudoPartDoor>("VavuvirarudoPartDoor");
  Registry::RegisterComponent<ZoomBuffTrigger>("ZoomBuffTrigger");
  Registry::RegisterComponent<FallZoomBuffTrigger>("FallZoomBuffTrigger");
  Registry::RegisterComponent<FallingDown>("FallingDown");
  Registry::RegisterComponent<EndTrigger>("EndTrigger");
  Registry::RegisterComponent<LevelTuning>("LevelTuning");

  Registry::RegisterComponent<Voyager>("Voyager");
  Registry::RegisterComponent<HorizonClamp>("HorizonClamp");
  Registry::RegisterComponent<RudderCompassBase>("RudderCompassBase");
  Registry::RegisterComponent<HHandleCompass>("HHandleCompass");
  Registry::RegisterComponent<HandleCompass>("HandleCompass");
  Registry::RegisterComponent<FlatTgtCompass>("FlatTgtCompass");
  Registry::RegisterComponent<FlatAutoPathCompass>("FlatAutoPathCompass");
  Registry::RegisterComponent<AIAutoDoorCompass>("AIAutoDoorCompass");
  Registry::RegisterComponent<InputManager>("InputManager");
  Registry::RegisterComponent<PathProbe>("PathProbe");

  Registry::RegisterComponent<Vavuvirarudo>("Vavuvirarudo");
  Registry::RegisterComponent<VavuvirarudoManager>("VavuvirarudoManager");
  Registry::RegisterComponent<VavuvirarudoCfg>("VavuvirarudoCfg");
  Registry::RegisterComponent<AutoPilot>("AutoPilot");

  Registry::RegisterComponent<CamFollower>("CamFollower");
  Registry::RegisterComponent<RunnerLook>("RunnerLook");
  Registry::RegisterComponent<RunnerMoments>("RunnerMoments");
  Registry::RegisterComponent<BurstLife>("BurstLife");
  Registry::RegisterComponent<KnockBlock>("KnockBlock");
  Registry::RegisterComponent<ClimbHolds>("ClimbHolds");
  Registry::RegisterComponent<DoorFader>("DoorFader");
  Registry::RegisterComponent<RoadMaker>("RoadMaker");
  Registry::RegisterComponent<FacingCamera>("FacingCamera");
  Registry::RegisterComponent<FreeWorldMover>("FreeWorldMover");
  Registry::RegisterComponent<CameraTrail>("CameraTrail");
  Registry::RegisterComponent<WorldHeightPin>("WorldHeightPin");
  Registry::RegisterComponent<ParticleEndPosFixer>("ParticleEndPosFixer");

  RegisterWaterShader();
  DoorFader::RegisterShader();
}

}  // namespace runner
