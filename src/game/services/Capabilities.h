#pragma once
// Names the platform the game is built for. Like PlatformTool, the answers are
// those of the Android build the game is made for, whatever machine runs it.

#include <string>

#include "engine/Application.h"

namespace services {

struct Capabilities {
  static constexpr engine::RuntimePlatform Platform = engine::RuntimePlatform::Android;
  static std::string Os() { return "Android"; }
};

}  // namespace services
