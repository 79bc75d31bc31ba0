/*
 * The target is chosen on each call, so setting calleeConsoleLog redirects later lines only.
 */
#include "game/services/ServiceLog.h"

#include "engine/Log.h"

namespace services {

void ServiceLog::Log(const std::string& text) {
  if (*calleeConsoleLog)
    (*calleeConsoleLog)(text);
  else
    engine::Log::Info(text);
}

}  // namespace services
