#pragma once
// The behaviour on the root of every body-part object: whether the part is
// combined into a body, its joint syncer, and its show and hide steps with
// their transition (a fader made on first need by the scene's generator).
// AnmMergePartBase is the animated part, which hands its animation phase over.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "game/body/BodyAnmType.h"
#include "game/body/MergePartCombiner.h"
#include "game/body/MergePartName.h"
#include "game/body_effects/IPartFader.h"

namespace body {

class BodyPartAnm;
class PartJointsSyncer;

class MergePartBase : public engine::Behaviour {
 public:
  MergePartBase() { _receivesFrameHooks = false; }

  // True from the part's show until its hide.
  bool isCombined() const { return _isCombined; }
  void SetCombined(bool combined) { _isCombined = combined; }
  // The joint syncer's type, or MAX for a part without one.
  MergePartType typePart() const;
  PartJointsSyncer* jointSyncer() const { return _jointSyncer.Get(); }
  body_effects::IPartFader* fader() const { return _fader.get(); }

  void SyncAnchorInfo(MergePartCombiner& combiner);
  // The same with the combiner's anchor parts fetched already (MergePartCombiner::FetchAnchorParts).
  void SyncAnchorInfo(MergePartCombiner& combiner, const MergePartCombiner::AnchorParts& anchors);
  // This part's bone standing for the body bone `name` (its first joint-info asset's pairs).
  const std::string& ArmatureNameRemapping(const std::string& name) const;
  void Active();
  void InitFader();

  virtual void OnShow();
  virtual void OnHide();
  virtual void DelayHide();

 protected:
  void OnCreate() override;

  engine::Ref<PartJointsSyncer> _jointSyncer;
  std::shared_ptr<body_effects::IPartFader> _fader;

 private:
  bool _isCombined = false;
};

class AnmMergePartBase final : public MergePartBase {
 public:
  float ntimeAtHideInBaseLayer = 0.0f;
  int shortHashAtHide = 0;
  BodyPartAnm* anmPart() const { return _anmPart.Get(); }

  // Joins the state, then plays the given layer-0 state at the phase's fraction.
  void AdjustAnmState(BodyAnmType type, float ntimeAtBaseLayer, int hashAtBaseLayer);
  // Captures the current layer-0 state's normalized time and short-name hash.
  void ValidateAnmNormalizedTime();

  void OnHide() override;
  void DelayHide() override;

 protected:
  void OnCreate() override;

 private:
  engine::Ref<BodyPartAnm> _anmPart;
};

}  // namespace body
