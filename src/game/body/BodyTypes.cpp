/*
 * Binds the body-part component classes and the joint-info asset class to text keys in the
 * engine's registry, then hands on to the registration of the transition effects. It holds no
 * state: one call to its single function does all the work, and the result stays in the registry.
 */
#include "game/body/BodyTypes.h"

#include "engine/Registry.h"
#include "game/body/AnimatorBehaviours.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/BodyPartArmatureJointInfo.h"
#include "game/body/DynamicPartCombiner.h"
#include "game/body/MergePartBase.h"
#include "game/body/MixMonsterCombiner.h"
#include "game/body/PartJointsSyncer.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/body_effects/BodyEffectsTypes.h"

namespace body {

void RegisterBodyTypes() {
  using engine::Registry;
  // The key is plain text that the compiler does not compare with the class, so renaming a class
  // leaves its key as it was. A derived class needs a line of its own: AnmMergePartBase is not
  // covered by its base's entry.
  Registry::RegisterComponent<MergePartBase>("MergePartBase");
  Registry::RegisterComponent<AnmMergePartBase>("AnmMergePartBase");
  Registry::RegisterComponent<MergePartCombiner>("MergePartCombiner");
  Registry::RegisterComponent<DynamicPartCombiner>("DynamicPartCombiner");
  Registry::RegisterComponent<VavuvirarudoCombiner>("VavuvirarudoCombiner");
  Registry::RegisterComponent<MixMonsterCombiner>("MixMonsterCombiner");
  Registry::RegisterComponent<PartJointsSyncer>("PartJointsSyncer");
  Registry::RegisterComponent<AnmPartJointsSyncer>("AnmPartJointsSyncer");
  Registry::RegisterComponent<BodyJointsSyncer>("BodyJointsSyncer");
  Registry::RegisterComponent<WingsJointsSyncer>("WingsJointsSyncer");
  Registry::RegisterComponent<Fixed2BodyJointsSyncer>("Fixed2BodyJointsSyncer");
  Registry::RegisterComponent<BodyPartAnm>("BodyPartAnm");
  Registry::RegisterComponent<CocoTailAnm>("CocoTailAnm");
  Registry::RegisterComponent<AnmInstructor>("AnmInstructor");
  Registry::RegisterComponent<PlayAnm>("PlayAnm");
  Registry::RegisterComponent<AnimaCfg>("AnimaCfg");
  Registry::RegisterAsset<BodyPartArmatureJointInfo>("BodyPartArmatureJointInfo");
  // The transition effects belong with the parts; one call from the game's list covers both.
  body_effects::RegisterBodyEffectsTypes();
}

}  // namespace body
