#include "game/body/VavuvirarudoCombiner.h"

#include <memory>

#include "engine/Animator.h"
#include "engine/SceneObject.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/MergePartBase.h"
#include "game/runner/BuffData.h"
#include "game/runner/VavuvirarudoCfg.h"

namespace body {

namespace {
// Shared by every runner for the life of the process, like the buff assets.
const runner::SpeedBuff& BestBuff() {
  static const std::shared_ptr<runner::SpeedBuff> buff = [] {
    auto b = std::make_shared<runner::SpeedBuff>();
    b->multi = 0.5f;
    b->name = "BestMatchBuff";
    return b;
  }();
  return *buff;
}
}  // namespace

void VavuvirarudoCombiner::AddPart(MergePartName name) {
  runner::VavuvirarudoCfg* cfg = runner::VavuvirarudoCfg::inst();
  if (!cfg) return;
  if (auto tpl = cfg->FetchPartPrefab(name)) AddPart(tpl);
}

const runner::SpeedBuff* VavuvirarudoCombiner::FetchBestMatchPartBuff(const std::vector<MergePartName>& arr) const {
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
