#include "engine/GraphicsDevice.h"

namespace engine {

std::string GraphicsDevice::BuildDeviceType() {
#if defined(__ANDROID__)
  return "Handheld";
#elif defined(__EMSCRIPTEN__)
  // A browser does not say what it runs on.
  return "Unknown";
#else
  return "Desktop";
#endif
}

}  // namespace engine
