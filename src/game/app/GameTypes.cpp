#include "game/app/GameTypes.h"

#include "game/app/AppTypes.h"
#include "game/app/GameInit.h"
#include "game/body/BodyTypes.h"
#include "game/runner/RunnerTypes.h"

namespace app {

void RegisterGameTypes() {
  // Subsystems register their types here as they arrive.
  RegisterAppTypes();
  RegisterBootTypes();
  runner::RegisterRunnerTypes();
  body::RegisterBodyTypes();
}

}  // namespace app
