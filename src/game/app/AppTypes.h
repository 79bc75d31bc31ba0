#pragma once
// Registers the component types of the application frame.

namespace app {
void RegisterAppTypes();
}  // namespace app
