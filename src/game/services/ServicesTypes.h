#pragma once
// Registers the behaviours of the services layer with the engine.

namespace services {
void RegisterServicesTypes();
}
