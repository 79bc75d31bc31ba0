#include "game/app/AppTypes.h"

#include "game/app/VelMainThreadDispatcher.h"

#include "engine/Registry.h"

namespace app {

void RegisterAppTypes() { engine::Registry::RegisterComponent<VelMainThreadDispatcher>("VelMainThreadDispatcher"); }

}  // namespace app
