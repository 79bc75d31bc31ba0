#include "game/body_effects/BodyEffectsTypes.h"

#include "engine/Registry.h"
#include "game/body_effects/BlendShapesFader.h"
#include "game/body_effects/MergeAnmDissolverActor.h"
#include "game/body_effects/VelRougeUtils.h"

namespace body_effects {

void RegisterBodyEffectsTypes() {
  using engine::Registry;
  VelRougeUtils::Reset();
  VelRougeUtils::RegisterKernel();
  Registry::RegisterComponent<BlendShapesFader>("BlendShapesFader");
  Registry::RegisterComponent<MergeAnmBlendShapesActor>("MergeAnmBlendShapesActor");
  Registry::RegisterComponent<MergeAnmDissolverActor>("MergeAnmDissolverActor");
  Registry::RegisterAsset<BlendShapesFaderInfo>("BlendShapesFaderInfo");
}

}  // namespace body_effects
