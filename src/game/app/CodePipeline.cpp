#include "game/app/CodePipeline.h"

#include <fmt/format.h>

#include <deque>
#include <exception>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/app/Clock.h"

namespace app {

namespace {
// The pending callbacks, oldest first, and the real time (seconds since
// start-up) when the current frame's pump began. Each session starts empty.
struct PipelineState {
  std::deque<DelegateDef::calleeVoid> callees;
  double frameStartSec = 0.0;
};
PipelineState& S() { return engine::Context::Current().Get<PipelineState>(); }
}  // namespace

void CodePipeline::Push4Invoke(const DelegateDef::calleeVoid& callee) { S().callees.push_back(callee); }

void CodePipeline::OnMainThreadUpdate() {
  S().frameStartSec = Clock::RealTime();
  ProcessPopCallee();
}

void CodePipeline::ProcessPopCallee() {
  PipelineState& s = S();
  std::deque<DelegateDef::calleeVoid>& callees = s.callees;
  while (!callees.empty()) {
    if (Clock::RealTime() - s.frameStartSec >= PROCESS_DUR_SEC) return;
    const DelegateDef::calleeVoid callee = std::move(callees.front());
    callees.pop_front();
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

size_t CodePipeline::PendingCount() { return S().callees.size(); }

}  // namespace app
