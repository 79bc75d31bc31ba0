#pragma once
// Registers the image tools with the engine: their blit kernels and the
// component and asset types scenes may name.

namespace imaging {

void RegisterImagingTypes();

}  // namespace imaging
