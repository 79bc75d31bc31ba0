/*
 * Holds callbacks in a first-in, first-out queue and drains it once a frame against a time budget
 * measured from the start of that pump.
 */
#include "game/app/CodePipeline.h"

#include <fmt/format.h>

#include <exception>

#include "engine/Log.h"
#include "game/app/Clock.h"

namespace app {

void CodePipeline::Push4Invoke(const DelegateDef::calleeVoid& callee) { _lstCallee->push_back(callee); }

void CodePipeline::OnMainThreadUpdate() {
  _startSecOnCurTicker = Clock::RealTime();
  ProcessPopCallee();
}

void CodePipeline::ProcessPopCallee() {
  std::deque<DelegateDef::calleeVoid>& callees = _lstCallee.get();
  while (!callees.empty()) {
    // The start time comes from OnMainThreadUpdate, so a direct call still counts from the last
    // pump.
    if (Clock::RealTime() - *_startSecOnCurTicker >= PROCESS_DUR_SEC) return;
    const DelegateDef::calleeVoid callee = std::move(callees.front());
    callees.pop_front();
    // Calling an empty delegate throws, which would end this frame's run.
    if (callee.empty()) continue;
    try {
      callee();
    } catch (const std::exception& e) {
      engine::Log::Exception(fmt::format("@CodePipeline callback failed: {}", e.what()));
      return;
    } catch (...) {
      engine::Log::Exception("@CodePipeline callback failed: unknown exception");
      return;
    }
  }
}

size_t CodePipeline::PendingCount() { return _lstCallee->size(); }

}  // namespace app
