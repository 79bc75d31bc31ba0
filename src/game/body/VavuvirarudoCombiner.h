#pragma once
// The runner character's body: takes the part templates its owner hands it
// (the runner, from the level's part catalogue), answers the shared
// best-match bonus when the body carries a part a section names, and sets the
// playback speed of every part animator.

#include <vector>

#include "game/body/DynamicPartCombiner.h"
#include "game/body/MergePartName.h"

namespace body {

class SpeedBuff;

class VavuvirarudoCombiner final : public DynamicPartCombiner {
 public:
  // The process-wide bonus (multi 0.5, delta 0) when a direct child named
  // after one of the parts is combined; null otherwise (an empty list included).
  const SpeedBuff* FetchBestMatchPartBuff(const std::vector<MergePartName>& arrBestMatchPart) const;
  // Every listed part animator, active or not.
  void ChangeAnmSpeed(float speed);
};

}  // namespace body
