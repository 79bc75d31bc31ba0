#include "game/app/GameTypes.h"

namespace app {

void RegisterGameTypes() {
  // Subsystems register their types here as they arrive.
}

}  // namespace app
