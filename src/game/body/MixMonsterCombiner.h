#pragma once
// A combiner for authored scenes whose candidate parts are all placed
// beforehand: every active candidate is kept synced, and a chosen part is
// applied on request from the editor.

#include <vector>

#include "game/body/MergePartCombiner.h"

namespace body {

class MixMonsterCombiner : public MergePartCombiner {
 public:
  std::vector<engine::Ref<MergePartBase>> arrArms;
  std::vector<engine::Ref<MergePartBase>> arrHead;
  std::vector<engine::Ref<MergePartBase>> arrLegs;
  engine::Ref<MergePartBase> part4Change;

  // Called once before the first frame; nothing to do in this class.
  virtual void InitCombiner() {}
  // SyncAnchorInfo on every active, enabled entry.
  void SyncPart(const std::vector<engine::Ref<MergePartBase>>& arrParts);
  void ChangePartInEditor();

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnStart() override;
  void OnLateUpdate() override;
};

}  // namespace body
