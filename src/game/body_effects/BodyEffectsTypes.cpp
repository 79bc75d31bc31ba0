/*
 * Binds the part effect components and the fader asset to their registry names, and installs the
 * pixel kernel that the dissolvers draw through.
 */
#include "game/body_effects/BodyEffectsTypes.h"

#include "engine/Registry.h"
#include "game/body_effects/BlendShapesFader.h"
#include "game/body_effects/MergeAnmDissolverActor.h"
#include "game/body_effects/MeshAnalystics.h"
#include "game/body_effects/ReCalcCubeTexture.h"
#include "game/body_effects/VelRougeUtils.h"

namespace body_effects {

void RegisterBodyEffectsTypes() {
  using engine::Registry;
  VelRougeUtils::RegisterKernel();
  // The string is a key separate from the C++ name, so renaming a class does not require changing
  // it.
  Registry::RegisterComponent<BlendShapesFader>("BlendShapesFader");
  Registry::RegisterComponent<MergeAnmBlendShapesActor>("MergeAnmBlendShapesActor");
  Registry::RegisterComponent<MergeAnmDissolverActor>("MergeAnmDissolverActor");
  Registry::RegisterComponent<MeshAnalystics>("MeshAnalystics");
  Registry::RegisterComponent<ReCalcCubeTexture>("ReCalcCubeTexture");
  Registry::RegisterAsset<BlendShapesFaderInfo>("BlendShapesFaderInfo");
}

}  // namespace body_effects
