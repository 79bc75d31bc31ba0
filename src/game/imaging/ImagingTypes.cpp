/*
 * Installs the blit kernels, then binds each type name to the class that the engine's registry
 * associates with it.
 */
#include "game/imaging/ImagingTypes.h"

#include "engine/Registry.h"
#include "game/imaging/ImagingKernels.h"
#include "game/imaging/VelMultiTexBlender.h"

namespace imaging {

void RegisterImagingTypes() {
  using engine::Registry;
  RegisterImagingKernels();
  Registry::RegisterComponent<VelMultiTexBlender>("VelMultiTexBlender");
  Registry::RegisterAsset<VelRougeBlendLayer>("VelRougeBlendLayer");
}

}  // namespace imaging
