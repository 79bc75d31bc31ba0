#pragma once
// Asks the current GL context and its display what they tell about the
// device: dedicated memory (GL_NVX_gpu_memory_info, or the kernel driver's
// count) and PCI ids (through the EGL device's DRM node). Anything the driver
// does not report stays unknown; nothing is guessed from names.

#include "engine/GraphicsDevice.h"

namespace engine {

// Call with the backend's GL context current on this thread.
GraphicsDeviceDetails ProbeGraphicsDevice();

}  // namespace engine
