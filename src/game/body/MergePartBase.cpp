#include "game/body/MergePartBase.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/SceneObject.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/PartJointsSyncer.h"

namespace body {

void MergePartBase::OnCreate() { _jointSyncer = sceneObject().GetComponent<PartJointsSyncer>(); }

MergePartType MergePartBase::typePart() const {
  const PartJointsSyncer* s = _jointSyncer.Get();
  return s ? s->type : MergePartType::MAX;
}

void MergePartBase::SyncAnchorInfo(MergePartCombiner& combiner) {
  if (PartJointsSyncer* s = _jointSyncer.Get()) s->SyncJoints(combiner);
}

const std::string& MergePartBase::ArmatureNameRemapping(const std::string& name) const {
  const PartJointsSyncer* s = _jointSyncer.Get();
  if (!s || s->anchors.empty()) return name;
  return BodyPartArmatureJointInfo::FetchRemappingName(s->anchors[0].get(), name);
}

void MergePartBase::Active() { sceneObject().SetActive(true); }

void MergePartBase::InitFader() {
  if (_fader) return;
  if (auto& gen = body_effects::PartFaderUtils::GenFader.get()) _fader = gen(*this);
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
  // finds it combined and leaves it active.
  engine::Ref<MergePartBase> self(this);
  _fader->OnFadeOut([self] {
    MergePartBase* part = self.Get();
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
