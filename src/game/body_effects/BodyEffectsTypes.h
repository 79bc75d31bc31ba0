#pragma once
// Registers the part transition effects (faders, dissolvers, the dissolve
// blit kernel) and resets their process-wide state for a new engine.

namespace body_effects {
void RegisterBodyEffectsTypes();
}  // namespace body_effects
