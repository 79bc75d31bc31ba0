/*
 * Syncs the placed candidate parts after the slots each frame and passes a chosen part to
 * ChangePart on request.
 */
#include "game/body/MixMonsterCombiner.h"

#include "engine/Settings.h"
#include "game/body/MergePartBase.h"

namespace body {

void MixMonsterCombiner::ReadSettings(engine::Settings& s) {
  MergePartCombiner::ReadSettings(s);
  s.Read("arrArms", arrArms);
  s.Read("arrHead", arrHead);
  s.Read("arrLegs", arrLegs);
  s.Read("part4Change", part4Change);
}

void MixMonsterCombiner::OnStart() { InitCombiner(); }

void MixMonsterCombiner::OnLateUpdate() {
  SyncAllJoints();
  // An active candidate that also fills a slot is synced a second time here.
  SyncPart(arrArms);
  SyncPart(arrHead);
  SyncPart(arrLegs);
}

void MixMonsterCombiner::SyncPart(const std::vector<engine::Ref<MergePartBase>>& arrParts) {
  for (auto& ref : arrParts)
    if (MergePartBase* p = ref.Get(); p && p->isActiveAndEnabled()) p->SyncAnchorInfo(*this);
}

// ChangePart ignores null, so an unset part4Change does nothing.
void MixMonsterCombiner::ChangePartInEditor() { ChangePart(part4Change.Get()); }

}  // namespace body
