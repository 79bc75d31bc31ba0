/*
 * Tests the shared switch, then forwards the line at info level.
 */
#include "game/debug/CLog.h"

#include "engine/Log.h"

namespace debug {

void CLog::Log(std::string_view msg) {
  if (FireLog) engine::Log::Info(msg);
}

}  // namespace debug
