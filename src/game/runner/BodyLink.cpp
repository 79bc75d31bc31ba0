/*
 * Stores the body state and animation speed it is given, so that they can be read back; they start
 * as IDLE and 1.
 */
#include "game/runner/BodyLink.h"

namespace runner {

void BodyLink::SetTypeAnm(body::BodyAnmType type) { _typeAnm = type; }
body::BodyAnmType BodyLink::typeAnm() const { return _typeAnm; }
void BodyLink::AddPart(body::MergePartName name) { (void)name; }
const SpeedBuff* BodyLink::FetchBestMatchPartBuff(const std::vector<body::MergePartName>& arr) const {
  (void)arr;
  return nullptr;
}
void BodyLink::ChangeAnmSpeed(float speed) { _anmSpeed = speed; }

}  // namespace runner
