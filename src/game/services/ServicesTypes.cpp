/*
 * Ties the name "ThirdInit" to its behaviour class in the engine's component registry.
 */
#include "game/services/ServicesTypes.h"

#include "engine/Registry.h"
#include "game/services/ThirdInit.h"

namespace services {

void RegisterServicesTypes() { engine::Registry::RegisterComponent<ThirdInit>("ThirdInit"); }

}  // namespace services
