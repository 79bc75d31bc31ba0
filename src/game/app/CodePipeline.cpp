#include "game/app/CodePipeline.h"

#include <fmt/format.h>

#include <deque>
#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"

namespace app {

namespace {
struct State {
  std::deque<DelegateDef::calleeVoid> callees;
  // Real time (seconds since start-up) when the current frame's pump began.
  double startSecOnCurTicker = 0.0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void CodePipeline::Push4Invoke(const DelegateDef::calleeVoid& callee) { S().callees.push_back(callee); }

void CodePipeline::OnMainThreadUpdate() {
  S().startSecOnCurTicker = engine::Time::realtimeSinceStartup();
  ProcessPopCallee();
}

void CodePipeline::ProcessPopCallee() {
  State& s = S();
  while (!s.callees.empty()) {
    if (engine::Time::realtimeSinceStartup() - s.startSecOnCurTicker >= PROCESS_DUR_SEC) return;
    const DelegateDef::calleeVoid callee = std::move(s.callees.front());
    s.callees.pop_front();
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

void CodePipeline::Reset() { S() = State{}; }

}  // namespace app
