#pragma once
// What the drawing backend learns about the graphics device beyond the name,
// version and vendor strings of SystemInfo: the kind of drawing interface,
// the device's memory and its PCI ids, where the driver tells them; and the
// kind of machine the process runs on. Tools show these; nothing depends on them.

#include <cstdint>
#include <string>

#include "engine/Context.h"

namespace engine {

struct GraphicsDeviceDetails {
  // The drawing interface: "OpenGLES3" for the GL backend, "Null" without drawing.
  std::string type = "Null";
  // Dedicated memory in MiB, and the PCI ids; -1 where the driver does not tell.
  int64_t memoryMB = -1;
  int32_t deviceId = -1;
  int32_t vendorId = -1;
};

class GraphicsDevice {
 public:
  static const GraphicsDeviceDetails& details() { return S().details; }
  // By the drawing backend once its context exists, and with {} when it goes.
  static void SetDetails(GraphicsDeviceDetails details) { S().details = std::move(details); }

  // "Handheld", "Desktop" or "Unknown". The window backend marks a tablet as
  // handheld; otherwise the build's platform decides.
  static const std::string& deviceType() { return S().deviceType; }
  static void SetDeviceType(std::string type) { S().deviceType = std::move(type); }
  static std::string BuildDeviceType();

 private:
  // The device's details and the machine's kind, in the engine's context.
  struct State {
    GraphicsDeviceDetails details;
    std::string deviceType = BuildDeviceType();
  };
  static State& S() { return Context::Current().Get<State>(); }
};

}  // namespace engine
