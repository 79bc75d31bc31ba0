#include "game/body_effects/MergeAnmDissolverActor.h"

#include "engine/Component.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "game/body_effects/Dissolvers.h"

namespace body_effects {

void MergeAnmDissolverActor::ReadSettings(engine::Settings& s) {
  s.Read("_duration", _duration);
  s.Read("_ease", _ease, tween::EaseNames());
  s.Read("_useToon", _useToon);
}

void MergeAnmDissolverActor::OnCreate() {
  engine::Ref<MergeAnmDissolverActor> self(this);
  PartFaderUtils::GenFader() = [self](engine::Component& part) -> std::shared_ptr<IPartFader> {
    MergeAnmDissolverActor* actor = self.Get();
    return actor ? actor->GenFader(part) : nullptr;
  };
}

std::shared_ptr<IPartFader> MergeAnmDissolverActor::GenFader(engine::Component& part) {
  auto* render = part.sceneObject().GetComponentInChildren<engine::Renderer>(true);
  auto fader = std::make_shared<SkinDissolver>();
  // A null renderer is accepted here.
  fader->Init(render, _duration, _ease);
  return fader;
}

}  // namespace body_effects
