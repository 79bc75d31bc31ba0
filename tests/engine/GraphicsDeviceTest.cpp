// What the GL backend reports about the device: the renderer and vendor
// strings of its context, the drawing interface, and memory and ids only as
// the driver gives them. Skips without an offscreen GL driver (fails in CI).

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GraphicsDevice.h"
#include "engine/platform/SdlBackend.h"
#include "support/EngineFixture.h"
#include "support/NeedsDriver.h"

using namespace engine;

namespace {

using GraphicsDeviceTest = testing_support::EngineTest;

TEST_F(GraphicsDeviceTest, TheGlBackendReportsItsContextsDeviceAndForgetsItWhenItGoes) {
  EXPECT_EQ(GraphicsDevice::details().type, "Null");
  EXPECT_EQ(GraphicsDevice::details().memoryMB, -1);
  BackendOptions o;
  o.kind = BackendKind::Offscreen;
  o.width = 64;
  o.height = 64;
  o.renderThread = false;  // the context stays on this thread, so the test can ask it too
  std::string why;
  auto backend = SdlBackend::Create(o, true, &why);
  if (!backend) SKIP_OR_FAIL_WITHOUT_DRIVER("No GL driver for offscreen drawing here (" << why << ")");

  EXPECT_EQ(SystemInfo::graphicsDeviceName(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  EXPECT_EQ(SystemInfo::graphicsDeviceVendor(), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  const GraphicsDeviceDetails details = GraphicsDevice::details();
  EXPECT_EQ(details.type, "OpenGLES3");
  // Unknown, or a real figure: never zero or a made-up id.
  EXPECT_TRUE(details.memoryMB == -1 || details.memoryMB > 0) << details.memoryMB;
  EXPECT_EQ(details.deviceId < 0, details.vendorId < 0);
  EXPECT_NE(details.vendorId, 0);
  EXPECT_EQ(GraphicsDevice::deviceType(), "Desktop");

  backend.reset();
  EXPECT_EQ(GraphicsDevice::details().type, "Null");
}

}  // namespace
