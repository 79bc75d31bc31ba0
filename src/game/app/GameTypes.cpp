#include "game/app/GameTypes.h"

#include "game/app/AppTypes.h"

namespace app {

void RegisterGameTypes() {
  // Subsystems register their types here as they arrive.
  RegisterAppTypes();
}

}  // namespace app
