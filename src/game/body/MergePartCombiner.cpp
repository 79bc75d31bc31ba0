#include "game/body/MergePartCombiner.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/MergePartBase.h"
#include "game/body/PartJointsSyncer.h"

namespace body {

void MergePartCombiner::ReadSettings(engine::Settings& s) {
  s.Read("body", body);
  s.Read("arms", arms);
  s.Read("head", head);
  s.Read("legs", legs);
  s.Read("arrAttached", arrAttached);
  s.Read("typeAnm", typeAnm, BodyAnmTypeTexts());
}

void MergePartCombiner::OnCreate() {
  // Room for a body's worth of parts and drivers, so a part change mid-race does not grow the lists.
  constexpr size_t kRoom = 16;
  arrAttached.reserve(kRoom);
  arrBodyAnms.reserve(kRoom);
  _foundAnms.reserve(kRoom);
  CollectBodyAnms();
}
void MergePartCombiner::OnUpdate() { ChangeAnm(); }
void MergePartCombiner::OnLateUpdate() { SyncAllJoints(); }

void MergePartCombiner::CollectBodyAnms() {
  arrBodyAnms.clear();
  std::vector<BodyPartAnm*>& found = _foundAnms;
  found.clear();
  sceneObject().GetComponentsInChildren(found, false);
  for (BodyPartAnm* a : found) arrBodyAnms.emplace_back(a);
}

void MergePartCombiner::ChangeAnm() {
  for (auto& ref : arrBodyAnms)
    if (BodyPartAnm* a = ref.Get(); a && a->isActiveAndEnabled()) a->JoinState(typeAnm);
}

void MergePartCombiner::SyncAllJoints() {
  // A sync moves bones only, so the anchor parts hold for every part of it.
  const AnchorParts anchors = FetchAnchorParts();
  for (MergePartBase* p : {body.Get(), arms.Get(), head.Get(), legs.Get()})
    if (p) p->SyncAnchorInfo(*this, anchors);
  // Attached parts come last, so one hung on a slot part copies bones that this frame's sync has
  // already moved.
  for (size_t i = 0; i < arrAttached.size(); ++i)
    if (MergePartBase* p = arrAttached[i].Get()) p->SyncAnchorInfo(*this, anchors);
}

MergePartCombiner::AnchorParts MergePartCombiner::FetchAnchorParts() const {
  // What FetchAnchorPart gives for each type, with the attached parts walked
  // once for all their types instead of once per type (this runs every frame).
  AnchorParts parts{};
  parts[static_cast<size_t>(MergePartType::BODY)] = body.Get();
  parts[static_cast<size_t>(MergePartType::HEAD)] = head.Get();
  parts[static_cast<size_t>(MergePartType::ARMS)] = arms.Get();
  parts[static_cast<size_t>(MergePartType::LEGS)] = legs.Get();
  for (auto& ref : arrAttached)
    if (MergePartBase* p = ref.Get()) {
      const auto t = static_cast<size_t>(p->typePart());
      if (t > static_cast<size_t>(MergePartType::LEGS) && t < parts.size() && !parts[t]) parts[t] = p;
    }
  return parts;
}

MergePartBase* MergePartCombiner::FetchAnchorPart(MergePartType type) const {
  switch (type) {
    case MergePartType::BODY:
      return body.Get();
    case MergePartType::HEAD:
      return head.Get();
    case MergePartType::ARMS:
      return arms.Get();
    case MergePartType::LEGS:
      return legs.Get();
    default:
      // With two attached parts of one type, the one added first is the anchor.
      for (auto& ref : arrAttached)
        if (MergePartBase* p = ref.Get(); p && p->typePart() == type) return p;
      return nullptr;
  }
}

MergePartBase* MergePartCombiner::Try2ChangePart(MergePartBase& part) {
  engine::Ref<MergePartBase>* slot = nullptr;
  switch (part.typePart()) {
    case MergePartType::BODY:
      slot = &body;
      break;
    case MergePartType::HEAD:
      slot = &head;
      break;
    case MergePartType::ARMS:
      slot = &arms;
      break;
    case MergePartType::LEGS:
      slot = &legs;
      break;
    // WINGS, TAIL and ATTACHED have no slot, nor has a part without a joint syncer, whose type
    // reads MAX; they join the attached list.
    default:
      break;
  }
  if (slot) {
    MergePartBase* old = slot->Get();
    *slot = &part;
    return old;
  }
  const bool listed = std::any_of(arrAttached.begin(), arrAttached.end(),
                                  [&](const engine::Ref<MergePartBase>& r) { return r.Get() == &part; });
  // A second entry would sync the part twice a frame. Null is returned either way, so ChangePart
  // hides nothing.
  if (!listed) arrAttached.emplace_back(&part);
  return nullptr;
}

void MergePartCombiner::ChangePart(MergePartBase* part) {
  if (!part || part->IsDestroyPending()) return;
  part->Active();
  MergePartBase* old = Try2ChangePart(*part);
  if (old == part) return;
  part->OnShow();
  // OnHide of an animated part captures its phase, which SyncAnmTime reads below, so this must
  // come first.
  if (old) old->OnHide();
  // Pairs found so far may lie on the replaced part's bones. The slot is read after the swap, so a
  // new body is the one marked.
  if (MergePartBase* b = body.Get())
    if (auto* bodySyncer = dynamic_cast<BodyJointsSyncer*>(b->jointSyncer())) bodySyncer->CacheDirty();
  if (auto* anm = dynamic_cast<AnmMergePartBase*>(part)) {
    SyncAnmTime(anm, dynamic_cast<AnmMergePartBase*>(old));
    CollectBodyAnms();
  }
}

void MergePartCombiner::SyncAnmTime(AnmMergePartBase* partS, AnmMergePartBase* partT) {
  if (!partS || partS == partT) return;
  // With no animated part replaced, the body gives the phase, captured now since no OnHide has
  // done it.
  if (!partT) {
    partT = dynamic_cast<AnmMergePartBase*>(body.Get());
    if (!partT) return;
    partT->ValidateAnmNormalizedTime();
  }
  // A captured time of 2.75 starts the new part at 0.75, since AdjustAnmState keeps only the
  // fraction.
  partS->AdjustAnmState(typeAnm, partT->ntimeAtHideInBaseLayer, partT->shortHashAtHide);
}

}  // namespace body
