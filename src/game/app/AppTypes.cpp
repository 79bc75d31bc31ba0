/*
 * Binds the main-thread dispatcher's type to its registered name in the engine registry.
 */
#include "game/app/AppTypes.h"

#include "engine/Registry.h"
#include "game/app/VelMainThreadDispatcher.h"

namespace app {

void RegisterAppTypes() { engine::Registry::RegisterComponent<VelMainThreadDispatcher>("VelMainThreadDispatcher"); }

}  // namespace app
