#pragma once
// One reset for every process-wide table of the window framework, the
// screens, the languages, the sound switches and the UI toolkit, so tests
// never depend on each other's state.

namespace boot {
void ResetUIClassState();
}  // namespace boot
