#include "game/services/AnalysticsIniter.h"

#include "engine/Context.h"
#include "game/services/AnalysticsCacher.h"
#include "game/services/AnalysticsUtil.h"

namespace services {

namespace {
// The one analytics starter of the session, made on first use.
struct AnalysticsIniterState {
  std::shared_ptr<AnalysticsIniter> inst;
};
AnalysticsIniterState& S() { return engine::Context::Current().Get<AnalysticsIniterState>(); }
}  // namespace

AnalysticsIniter& AnalysticsIniter::inst() {
  std::shared_ptr<AnalysticsIniter>& made = S().inst;
  if (!made) made = std::make_shared<AnalysticsIniter>();
  return *made;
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
