#include "game/body_effects/IPartFader.h"

#include "engine/Context.h"

namespace body_effects {

namespace {
// The fader generator installed for the session.
struct FaderGeneratorState {
  PartFaderUtils::Generator generator;
};
}  // namespace

PartFaderUtils::Generator& PartFaderUtils::GenFader() {
  return engine::Context::Current().Get<FaderGeneratorState>().generator;
}

}  // namespace body_effects
