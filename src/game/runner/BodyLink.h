#pragma once
// The runner's calls into its body combiner, in one place: the body state,
// adding a part by name, the best-match bonus and the animation speed.

#include "engine/Component.h"
#include "game/body/BodyAnmType.h"
#include "game/body/MergePartName.h"
#include "game/runner/BuffData.h"

#include <vector>

namespace runner {

class BodyLink {
public:
  // The combiner component named by the runner's "_combiner" setting.
  engine::Ref<engine::Component> combiner;

  bool valid() const { return static_cast<bool>(combiner); }
  void SetTypeAnm(body::BodyAnmType type);
  body::BodyAnmType typeAnm() const;
  void AddPart(body::MergePartName name);
  // The shared bonus buff when the body carries one of the parts as combined; null otherwise.
  const SpeedBuff* FetchBestMatchPartBuff(const std::vector<body::MergePartName>& arrBestMatch) const;
  void ChangeAnmSpeed(float speed);
  float anmSpeed() const { return _anmSpeed; }

private:
  body::BodyAnmType _typeAnm = body::BodyAnmType::IDLE;
  float _anmSpeed = 1.0f;
};

}  // namespace runner
