#pragma once
// Registers the debug layer's behaviours with the engine's component registry.

namespace debug {

void RegisterDebugTypes();

}  // namespace debug
