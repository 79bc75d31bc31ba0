#pragma once
// Registers the body-assembly component and asset types by name.

namespace body {
void RegisterBodyTypes();
}  // namespace body
