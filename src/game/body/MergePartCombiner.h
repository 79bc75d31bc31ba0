#pragma once
// The body of a character: which part fills each slot (body, head, arms,
// legs) and which parts are attached, the shared animation state driven into
// every part each frame, and the late bone sync after the animators have posed
// the skeletons. Part objects are children of the combiner's root; the
// combiner only activates and deactivates them, it never destroys them.

#include <array>
#include <vector>

#include "engine/Component.h"
#include "game/body/BodyAnmType.h"
#include "game/body/MergePartName.h"

namespace body {

class AnmMergePartBase;
class BodyPartAnm;
class MergePartBase;

class MergePartCombiner : public engine::Behaviour {
 public:
  engine::Ref<MergePartBase> body;
  engine::Ref<MergePartBase> arms;
  engine::Ref<MergePartBase> head;
  engine::Ref<MergePartBase> legs;
  // Parts of every other type, in the order first added, each once.
  std::vector<engine::Ref<MergePartBase>> arrAttached;
  // The active part animation drivers below the root, collected when an animated part changes.
  std::vector<engine::Ref<BodyPartAnm>> arrBodyAnms;
  // The state every part is driven to; written by the runner.
  BodyAnmType typeAnm = BodyAnmType::IDLE;

  // The part a bone chain of that kind hangs on: the slot, or the first attached part of the type.
  virtual MergePartBase* FetchAnchorPart(MergePartType type) const;
  // FetchAnchorPart of every kind, fetched once for a whole sync of the body's parts.
  using AnchorParts = std::array<MergePartBase*, static_cast<size_t>(MergePartType::MAX)>;
  AnchorParts FetchAnchorParts() const;
  // Puts a part into the body, replacing the slot's occupant or joining the attached list.
  virtual void ChangePart(MergePartBase* part);
  // The replaced part (null for none, and for parts that join the attached list).
  MergePartBase* Try2ChangePart(MergePartBase& part);
  // Hands the animation state and phase of `partT` (or of the body) to `partS`.
  void SyncAnmTime(AnmMergePartBase* partS, AnmMergePartBase* partT);
  // Drives every active, enabled part driver to typeAnm (once per frame).
  void ChangeAnm();
  // The late bone sync of every slot, then of the attached parts.
  void SyncAllJoints();
  void CollectBodyAnms();

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  std::vector<BodyPartAnm*> _foundAnms;  // kept, so collecting at a part change allocates nothing
};

}  // namespace body
