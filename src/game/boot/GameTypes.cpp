#include "game/boot/GameTypes.h"

#include "game/app/AppTypes.h"
#include "game/body/BodyTypes.h"
#include "game/boot/AdBootstrap.h"
#include "game/boot/GameInit.h"
#include "game/debug/DebugTypes.h"
#include "game/imaging/ImagingTypes.h"
#include "game/runner/RunnerTypes.h"
#include "game/screens/LevelScreens.h"
#include "game/screens/PreloadWindows.h"
#include "game/services/ServicesTypes.h"
#include "game/ui/WinTool.h"

namespace boot {

void RegisterGameTypes() {
  // Component and asset types, by the names scene and template files use.
  app::RegisterAppTypes();
  RegisterBootTypes();
  RegisterAdBootTypes();
  runner::RegisterRunnerTypes();
  body::RegisterBodyTypes();
  services::RegisterServicesTypes();
  debug::RegisterDebugTypes();
  imaging::RegisterImagingTypes();
  // Wiring between layers: what a lower layer reaches of a higher one.
  ui::WinTool::AddWindowPackage(screens::PreloadWindowPackage());
  screens::InstallLevelScreens();
}

}  // namespace boot
