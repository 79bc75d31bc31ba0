/*
 * Makes Debugger and AutoFPS known by name; the strings must match those in scene files.
 */
#include "game/debug/DebugTypes.h"

#include "engine/Registry.h"
#include "game/debug/AutoFPS.h"
#include "game/debug/Debugger.h"

namespace debug {

void RegisterDebugTypes() {
  engine::Registry::RegisterComponent<Debugger>("Debugger");
  engine::Registry::RegisterComponent<AutoFPS>("AutoFPS");
}

}  // namespace debug
