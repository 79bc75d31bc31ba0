#pragma once
// Registers every component and data-asset type of the game with the engine,
// so scenes and templates can name them. Each subsystem adds its own call.

namespace boot {
void RegisterGameTypes();
}  // namespace boot
