#pragma once
// Registers the runner subsystem's component and data-asset types, and its
// shaders, by name.

namespace runner {
void RegisterRunnerTypes();
}  // namespace runner
