#include "game/body/VavuvirarudoCombiner.h"

#include "engine/Animator.h"
#include "engine/SceneObject.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/BuffData.h"
#include "game/body/MergePartBase.h"

namespace body {

namespace {
// Shared by every runner for the life of the process, like the buff assets;
// made in place the first time a runner meets its best parts (mid-race), so
// it takes nothing from the heap.
struct BestMatchBuff final : SpeedBuff {
  BestMatchBuff() {
    multi = 0.5f;
    name = "BestMatchBuff";
  }
};
const SpeedBuff& BestBuff() {
  static const BestMatchBuff buff;
  return buff;
}
}  // namespace

const SpeedBuff* VavuvirarudoCombiner::FetchBestMatchPartBuff(const std::vector<MergePartName>& arr) const {
  for (MergePartName name : arr) {
    engine::Transform* child = transform().Find(PartNameText(name));
    if (!child) continue;
    if (MergePartBase* part = child->sceneObject().GetComponent<MergePartBase>(); part && part->isCombined())
      return &BestBuff();
  }
  return nullptr;
}

void VavuvirarudoCombiner::ChangeAnmSpeed(float speed) {
  for (auto& ref : arrBodyAnms)
    if (BodyPartAnm* a = ref.Get())
      if (engine::Animator* anm = a->anmPart()) anm->speed = speed;
}

}  // namespace body
