#include "game/services/ServiceLog.h"

#include "engine/Context.h"
#include "engine/Log.h"

namespace services {

namespace {
ServiceLogState& S() { return engine::Context::Current().Get<ServiceLogState>(); }
}  // namespace

std::function<void(const std::string&)>& ServiceLog::calleeConsoleLog() { return S().consoleLog; }

void ServiceLog::Log(const std::string& text) {
  if (const auto& console = S().consoleLog)
    console(text);
  else
    engine::Log::Info(text);
}

}  // namespace services
