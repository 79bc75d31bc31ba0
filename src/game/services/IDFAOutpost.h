#pragma once
// Gates the services start-up on the advertising-identifier permission. Only
// one platform asks for it; everywhere else (here) the gate opens at once.

#include <any>
#include <memory>

#include "game/app/DelegateDef.h"

namespace services {

class IDFAOutpost {
 public:
  static IDFAOutpost& inst();

  // There is no permission to ask for here: calls calleeComplete at once.
  void Init(const app::DelegateDef::calleeVoid& calleeComplete);
  // The permission answer: queues on the pipeline a step that calls the
  // stored completion callback, if one is stored.
  void OnIDFAPermissionReqComplete(const std::any& obj);

 private:
  app::DelegateDef::calleeVoid _calleeOutpostComplete;
};

}  // namespace services
