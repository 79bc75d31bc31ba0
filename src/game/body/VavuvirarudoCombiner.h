#pragma once
// The runner character's body: adds parts by name from the level's part
// catalogue, answers the shared best-match bonus when the body carries a part
// a section names, and sets the playback speed of every part animator.

#include <vector>

#include "game/body/DynamicPartCombiner.h"
#include "game/body/MergePartName.h"

namespace runner {
class SpeedBuff;
}

namespace body {

class VavuvirarudoCombiner final : public DynamicPartCombiner {
 public:
  using DynamicPartCombiner::AddPart;
  // A name without a template in the catalogue adds nothing.
  void AddPart(MergePartName name);
  // The process-wide bonus (multi 0.5, delta 0) when a direct child named
  // after one of the parts is combined; null otherwise (an empty list included).
  const runner::SpeedBuff* FetchBestMatchPartBuff(const std::vector<MergePartName>& arrBestMatchPart) const;
  // Every listed part animator, active or not.
  void ChangeAnmSpeed(float speed);
};

}  // namespace body
