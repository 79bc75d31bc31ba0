#pragma once
// The backends the executable runs on: a window (SDL2 with an OpenGL ES 3.0
// context), offscreen (SDL2's offscreen video driver with EGL, for screenshots
// without a display) and headless (no GL; everything but drawing runs).
// CreateBackend falls back from window to offscreen to headless, writing one
// line that says what is missing and what the game does instead.

#include <memory>
#include <string>

#include "engine/Engine.h"

namespace engine {

struct RenderStats;

enum class BackendKind { Window, Offscreen, Headless };
const char* BackendName(BackendKind kind);

struct BackendOptions {
  BackendKind kind = BackendKind::Window;
  int width = 720;  // surface size for offscreen; the window's size before high-DPI scaling
  int height = 1280;
  bool audio = true;  // open the sound card (window runs only)
  // A window opens where the player left it (see WindowPlacement) unless its
  // size was asked for; "" keeps the place in the data folder.
  bool sizeGiven = false;
  std::string placementFile;
  int samples = 4;  // multisampling of drawn frames (fewer when the GL context offers fewer; 1 = off)
  // Draw on a thread of its own that owns the GL context, one frame behind
  // the scene (the scene's thread builds the next frame meanwhile). Off, or
  // when the driver cannot move the context to another thread, frames are
  // drawn on the calling thread.
  bool renderThread = true;
  std::string title = "Vavuvirarudo Run";
};

class Backend : public Platform {
 public:
  virtual BackendKind kind() const = 0;
  // Whether frames are drawn (false when headless).
  bool drawing() const override { return false; }
  // Writes the frame numbered `frame` (engine::Time::frameCount()) as a PNG
  // file once it is drawn. A headless backend refuses with an Error line.
  virtual bool RequestScreenshot(const std::string& path, int frame);
  // How the screenshot went: not asked, pending, written, failed.
  enum class ShotState { None, Pending, Written, Failed };
  ShotState screenshotState() const { return _shotState; }
  // What the last frame drew (zeros when headless).
  virtual const RenderStats* renderStats() const { return nullptr; }

 protected:
  std::string _shotPath;
  int _shotFrame = 0;
  ShotState _shotState = ShotState::None;
};

// The backend of the requested kind or the best one below it that works.
std::unique_ptr<Backend> CreateBackend(const BackendOptions& options);

// The drawing backend of this build (SDL2 on the desktop, the page's canvas in
// a browser), a window or an offscreen surface; null with the reason in `why`.
std::unique_ptr<Backend> CreateDrawingBackend(const BackendOptions& options, bool offscreen,
                                              std::string* why = nullptr);

// The display test the executable uses to choose between window and offscreen.
bool HasDisplay();

}  // namespace engine
