#include "game/debug/CLog.h"

#include "engine/Context.h"
#include "engine/Log.h"

namespace debug {

namespace {
CLogState& S() { return engine::Context::Current().Get<CLogState>(); }
}  // namespace

bool& CLog::FireLog() { return S().fireLog; }

void CLog::Log(std::string_view msg) {
  if (S().fireLog) engine::Log::Info(msg);
}

}  // namespace debug
