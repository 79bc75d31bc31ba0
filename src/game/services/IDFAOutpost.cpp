/*
 * Completes the permission step by calling back straight from Init, and handles a permission
 * answer through a queued step.
 */
#include "game/services/IDFAOutpost.h"

#include "game/app/CodePipeline.h"

namespace services {

IDFAOutpost& IDFAOutpost::inst() {
  if (!*_inst) *_inst = std::make_shared<IDFAOutpost>();
  return **_inst;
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
