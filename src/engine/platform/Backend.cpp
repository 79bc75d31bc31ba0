#include "engine/platform/Backend.h"

#include <fmt/format.h>

#include <cstdlib>

#include "engine/Application.h"
#include "engine/Draw2D.h"
#include "engine/Log.h"

namespace engine {

const char* BackendName(BackendKind kind) {
  switch (kind) {
    case BackendKind::Window:
      return "window";
    case BackendKind::Offscreen:
      return "offscreen";
    case BackendKind::Headless:
      return "headless";
  }
  return "?";
}

bool Backend::RequestScreenshot(const std::string& path, int frame) {
  // Refusing also sets Failed, so code polling screenshotState() sees an outcome instead of None.
  if (!drawing()) {
    Log::Error(fmt::format("No screenshot \"{}\": a headless run draws nothing", path));
    _shotState = ShotState::Failed;
    return false;
  }
  // One request is held at a time: a second call replaces the path and frame of a pending one.
  _shotPath = path;
  _shotFrame = frame;
  _shotState = ShotState::Pending;
  return true;
}

namespace {

// No window and no GL: input never arrives and nothing is drawn.
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(int width, int height) {
    Screen::SetSize(width, height, 96.0f);
    Draw2D::SetSurfaceSize(width, height);
  }
  bool PollEvents() override { return true; }
  const char* Name() const override { return "headless"; }
  BackendKind kind() const override { return BackendKind::Headless; }
};

}  // namespace

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (w && *w);
}

std::unique_ptr<Backend> CreateBackend(const BackendOptions& options) {
  std::string why;
  if (options.kind == BackendKind::Window) {
    if (auto b = CreateDrawingBackend(options, false, &why)) return b;
    Log::Warning(fmt::format("No window could be opened ({}): drawing offscreen instead", why));
  }
  if (options.kind != BackendKind::Headless) {
    if (auto b = CreateDrawingBackend(options, true, &why)) return b;
    Log::Warning(fmt::format("No GL driver for offscreen drawing ({}): running headless, nothing is drawn", why));
  }
  return std::make_unique<HeadlessBackend>(options.width, options.height);
}

}  // namespace engine
