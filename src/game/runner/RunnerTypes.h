#pragma once
// Registers the runner subsystem's component and data-asset types by name.

namespace runner {
void RegisterRunnerTypes();
}  // namespace runner
