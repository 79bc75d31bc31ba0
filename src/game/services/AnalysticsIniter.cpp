/*
 * Collects the two readiness reports, in either order, and starts analytics once both flags are
 * set. Every report sets its flag and then tries the start.
 */
#include "game/services/AnalysticsIniter.h"

#include "game/services/AnalysticsCacher.h"
#include "game/services/AnalysticsUtil.h"

namespace services {

AnalysticsIniter& AnalysticsIniter::inst() {
  if (!*_inst) *_inst = std::make_shared<AnalysticsIniter>();
  return **_inst;
}

void AnalysticsIniter::Init(engine::SceneObject*) {
  _isGameAnalysticsReady = true;
  Try2InitAnalystics();
}

void AnalysticsIniter::OnGameAnalysticsComplete(const std::any&) {
  _isGameAnalysticsReady = true;
  Try2InitAnalystics();
}

void AnalysticsIniter::OnFireBaseReady() {
  _isFirebaseReady = true;
  Try2InitAnalystics();
}

void AnalysticsIniter::Try2InitAnalystics() {
  if (!_isFirebaseReady || !_isGameAnalysticsReady) return;
  AnalysticsUtil::Init();
  // Init comes first because replayed events go through CollectEventNoCache, which drops them
  // while analytics is not ready.
  AnalysticsCacher::inst().ValidateCache();
}

}  // namespace services
