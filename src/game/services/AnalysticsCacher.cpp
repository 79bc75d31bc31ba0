#include "game/services/AnalysticsCacher.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "game/app/CodePipeline.h"
#include "game/services/AnalysticsEvtPair.h"
#include "game/services/AnalysticsUtil.h"
#include "game/services/ServiceLog.h"

namespace services {

namespace {
// The one event cache of the session, made on first use.
struct AnalysticsCacherState {
  std::shared_ptr<AnalysticsCacher> inst;
};
AnalysticsCacherState& S() { return engine::Context::Current().Get<AnalysticsCacherState>(); }
}  // namespace

AnalysticsCacher& AnalysticsCacher::inst() {
  std::shared_ptr<AnalysticsCacher>& made = S().inst;
  if (!made) made = std::make_shared<AnalysticsCacher>();
  return *made;
}

void AnalysticsCacher::AppendCache(const std::string& name, const ThirdSdk::ObjectMap* dictParams) {
  if (_isValidated) return;
  try {
    _lstCache.push_back(AnalysticsEvtPair::GenEvtPairString(name, dictParams));
  } catch (const std::exception& e) {
    engine::Log::Error("@AnalysticsCacher AppendCache fail " + name + " : " + e.what());
  }
}

void AnalysticsCacher::ValidateCache() {
  if (_isValidated) return;
  _isValidated = true;
  QueueTicker();
  ServiceLog::Log(fmt::format("AnalysticsCacher validate @ {} sec", engine::Time::realtimeSinceStartup()));
}

void AnalysticsCacher::QueueTicker() {
  // The step finds the cacher again when it runs instead of holding on to it.
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid([] { inst().OnProcessTicker(); }));
}

void AnalysticsCacher::OnProcessTicker() {
  if (_lstCache.empty()) return;
  size_t n = std::min(_lstCache.size(), PROCESS_CNT_PER_TICKER);
  // The batch leaves the cache before it is sent, so a send that re-enters
  // analytics never sees it twice.
  std::deque<std::string> batch(_lstCache.begin(), _lstCache.begin() + static_cast<std::ptrdiff_t>(n));
  _lstCache.erase(_lstCache.begin(), _lstCache.begin() + static_cast<std::ptrdiff_t>(n));
  for (const std::string& text : batch) {
    std::optional<AnalysticsEvtPair> pair = AnalysticsEvtPair::GenEvtPairObj(text);
    if (!pair) continue;
    AnalysticsUtil::CollectEventNoCache(pair->nameEvt, pair->dictParams ? &*pair->dictParams : nullptr);
  }
  if (!_lstCache.empty()) QueueTicker();
}

}  // namespace services
