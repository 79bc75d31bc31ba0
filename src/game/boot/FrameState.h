#pragma once
// One call that returns every process-wide table of the application frame
// and the persistence layer to its first-use state: the message bus, timers,
// the pipeline, the main-thread queue, clocks, settings and the single
// instances of the stores. Test fixtures call it so tests never depend on
// their order; play never does.

namespace boot {
void ResetFrameState();
}  // namespace boot
