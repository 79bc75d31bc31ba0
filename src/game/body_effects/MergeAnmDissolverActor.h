#pragma once
// The scene's dissolve fader generator: every part gets a SkinDissolver on
// its first renderer, with the authored duration and ease.

#include <memory>

#include "engine/Component.h"
#include "game/body_effects/IPartFader.h"
#include "tween/Ease.h"

namespace body_effects {

class MergeAnmDissolverActor final : public engine::Behaviour {
 public:
  MergeAnmDissolverActor() { _receivesFrameHooks = false; }

  float _duration = 0.5f;
  tween::Ease _ease = tween::Ease::OutQuad;
  bool _useToon = false;  // authored; nothing reads it

  std::shared_ptr<IPartFader> GenFader(engine::Component& part);

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
};

}  // namespace body_effects
