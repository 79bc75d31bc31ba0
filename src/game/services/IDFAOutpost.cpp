#include "game/services/IDFAOutpost.h"

#include "engine/Context.h"
#include "game/app/CodePipeline.h"

namespace services {

namespace {
// The one advertising-id asker of the session, made on first use.
struct IDFAOutpostState {
  std::shared_ptr<IDFAOutpost> inst;
};
IDFAOutpostState& S() { return engine::Context::Current().Get<IDFAOutpostState>(); }
}  // namespace

IDFAOutpost& IDFAOutpost::inst() {
  std::shared_ptr<IDFAOutpost>& made = S().inst;
  if (!made) made = std::make_shared<IDFAOutpost>();
  return *made;
}

void IDFAOutpost::Init(const app::DelegateDef::calleeVoid& calleeComplete) {
  if (calleeComplete) calleeComplete();
}

void IDFAOutpost::OnIDFAPermissionReqComplete(const std::any&) {
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid([] {
    // Looked up when the step runs, so the lambda captures no pointer.
    IDFAOutpost& outpost = inst();
    if (outpost._calleeOutpostComplete) outpost._calleeOutpostComplete();
  }));
}

}  // namespace services
