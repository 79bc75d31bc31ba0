#include "game/body/MergePartBase.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/PartJointsSyncer.h"

namespace body {

void MergePartBase::OnCreate() {
  _jointSyncer = sceneObject().GetComponent<PartJointsSyncer>();
  // The combiner refers to a part only once it is put in, perhaps mid-race:
  // the part's lifeline is made now, with the part, and so is the engine's
  // lookup of parts that a fade-out's report goes through (see OnHide).
  (void)lifeline();
  engine::Scenes::ForEachObjectOfType<MergePartBase>([](MergePartBase&) {}, true);
}

MergePartType MergePartBase::typePart() const {
  const PartJointsSyncer* s = _jointSyncer.Get();
  return s ? s->type : MergePartType::MAX;
}

void MergePartBase::SyncAnchorInfo(MergePartCombiner& combiner) {
  if (PartJointsSyncer* s = _jointSyncer.Get()) s->SyncJoints(combiner);
}

void MergePartBase::SyncAnchorInfo(MergePartCombiner& combiner, const MergePartCombiner::AnchorParts& anchors) {
  if (PartJointsSyncer* s = _jointSyncer.Get()) s->SyncJoints(combiner, anchors);
}

const std::string& MergePartBase::ArmatureNameRemapping(const std::string& name) const {
  const PartJointsSyncer* s = _jointSyncer.Get();
  if (!s || s->anchors.empty()) return name;
  return BodyPartArmatureJointInfo::FetchRemappingName(s->anchors[0].get(), name);
}

void MergePartBase::Active() { sceneObject().SetActive(true); }

void MergePartBase::InitFader() {
  if (_fader) return;
  if (auto& gen = body_effects::PartFaderUtils::GenFader()) _fader = gen(*this);
}

void MergePartBase::OnShow() {
  _isCombined = true;
  InitFader();
  if (_fader) _fader->OnFadeIn();
}

void MergePartBase::OnHide() {
  _isCombined = false;
  InitFader();
  if (!_fader) {
    DelayHide();
    return;
  }
  // A part shown again before its fade-out reports must stay: the report then
  // finds it combined and leaves it active. The report holds the part's
  // address and identity only (a reference would make it allocate) and finds
  // the part again among those not destroyed.
  _fader->OnFadeOut([self = this, id = instanceId()] {
    MergePartBase* part = nullptr;
    engine::Scenes::ForEachObjectOfType<MergePartBase>(
        [&](MergePartBase& p) {
          if (&p == self && p.instanceId() == id) part = &p;
        },
        true);
    if (part && !part->isCombined()) part->DelayHide();
  });
}

void MergePartBase::DelayHide() {
  if (PartJointsSyncer* s = _jointSyncer.Get()) s->InvalidateCache();
  sceneObject().SetActive(false);
}

// --- animated parts -------------------------------------------------------------------

void AnmMergePartBase::OnCreate() {
  MergePartBase::OnCreate();
  _anmPart = sceneObject().GetComponent<BodyPartAnm>();
}

void AnmMergePartBase::AdjustAnmState(BodyAnmType type, float ntime, int hash) {
  BodyPartAnm* anm = _anmPart.Get();
  if (!anm) return;
  anm->JoinState(type);
  if (engine::Animator* animator = anm->anmPart()) animator->Play(hash, 0, std::fmod(ntime, 1.0f));
  ValidateAnmNormalizedTime();
}

void AnmMergePartBase::ValidateAnmNormalizedTime() {
  BodyPartAnm* anm = _anmPart.Get();
  engine::Animator* animator = anm ? anm->anmPart() : nullptr;
  if (!animator) return;
  const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  ntimeAtHideInBaseLayer = info.normalizedTime;
  shortHashAtHide = info.shortNameHash;
}

void AnmMergePartBase::OnHide() {
  ValidateAnmNormalizedTime();
  MergePartBase::OnHide();
}

void AnmMergePartBase::DelayHide() {
  if (BodyPartAnm* anm = _anmPart.Get()) anm->JoinState(BodyAnmType::NONE);
  MergePartBase::DelayHide();
}

}  // namespace body
