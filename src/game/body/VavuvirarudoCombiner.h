#pragma once
// The runner character's body: adds parts by name from the level's part
// catalogue, answers the shared best-match bonus when the body carries a part
// a section names, and sets the playback speed of every part animator.

#include <functional>
#include <memory>
#include <vector>

#include "engine/ClassState.h"
#include "game/body/DynamicPartCombiner.h"
#include "game/body/MergePartName.h"

namespace engine {
class Template;
}

namespace body {

class SpeedBuff;

class VavuvirarudoCombiner final : public DynamicPartCombiner {
 public:
  using DynamicPartCombiner::AddPart;
  // A name without a template in the catalogue adds nothing.
  void AddPart(MergePartName name);
  using DynamicPartCombiner::PrebuildPart;
  // Spawns that part hidden, ahead of a door giving it (nothing without a template).
  void PrebuildPart(MergePartName name);
  // The process-wide bonus (multi 0.5, delta 0) when a direct child named
  // after one of the parts is combined; null otherwise (an empty list included).
  const SpeedBuff* FetchBestMatchPartBuff(const std::vector<MergePartName>& arrBestMatchPart) const;
  // Every listed part animator, active or not.
  void ChangeAnmSpeed(float speed);

  // Where parts come from: the level's part catalogue installs itself here
  // when it is created, so the body never reaches up into the runner layer.
  using calleeFetchPart = std::function<std::shared_ptr<engine::Template>(MergePartName)>;
  static inline engine::ClassField<calleeFetchPart> calleeFetchPartPrefab;
};

}  // namespace body
