#pragma once
// The SDL2 backends: a resizable high-DPI window, or SDL's offscreen video
// driver, each with an OpenGL ES 3.0 context. Each frame the scene is
// extracted into a DrawList, which GlRenderer draws: by default on a render
// thread, while the scene's thread goes on with the next frame (a screenshot
// frame is waited for, so it is written by the time Present returns). SDL events
// become engine::Input: a mouse drag acts as the first touch, fingers as
// touches, keys as keys, game controllers (plugged in at any time) as the pad
// keys and stick; closing the window ends the run, minimising pauses the game
// until the window comes back and losing the focus pauses it (the game shows
// its pause panel). F11 or Alt+Enter toggles full screen; a window remembers
// its place and size in the data folder.

#include <memory>
#include <string>

#include "engine/platform/Backend.h"

namespace engine {

class GlRenderer;
class RenderThread;
class UploadLedger;

class SdlBackend final : public Backend {
 public:
  // Null with the reason in `why` when SDL, the window or GL are missing.
  static std::unique_ptr<SdlBackend> Create(const BackendOptions& options, bool offscreen, std::string* why = nullptr);
  ~SdlBackend() override;

  bool PollEvents() override;
  void Present() override;
  const char* Name() const override { return _offscreen ? "offscreen" : "window"; }
  BackendKind kind() const override { return _offscreen ? BackendKind::Offscreen : BackendKind::Window; }
  bool drawing() const override { return true; }
  // What the last frame drawn to the end drew: with a render thread, the
  // frame before the one presented last (or that one, after a screenshot).
  const RenderStats* renderStats() const override;
  // Whether frames are drawn on a render thread.
  bool threaded() const;

 private:
  SdlBackend() = default;
  void UpdateSurfaceSize();
  void WaitWhileMinimised();
  bool HandleEvent(const void* event);
  struct Frame;
  void Draw(Frame& f);
  void Collect(Frame& f);
  void StartRenderThread();
  void WaitForDrawing();
  void DropFence();
  void ToggleFullScreen();
  void ApplyFullScreen();
  void NotePlacement();
  void SavePlacement();

  struct Sdl;
  std::unique_ptr<Sdl> _sdl;
  std::unique_ptr<GlRenderer> _renderer;
  std::unique_ptr<UploadLedger> _ledger;
  // Two frames, so one is built while the other is drawn; each keeps its
  // storage from frame to frame.
  std::unique_ptr<Frame> _frames[2];
  int _next = 0;  // the slot the next Present fills
  std::unique_ptr<RenderThread> _thread;
  void* _fence = nullptr;               // the offscreen frame before's end (a GLsync), on the drawing thread
  std::unique_ptr<RenderStats> _stats;  // of the last frame collected, on the scene's thread
  bool _offscreen = false;
  bool _audioOpened = false;
  bool _fullScreen = false;
  bool _mouseDown = false;
  int _width = 0, _height = 0;                             // drawable pixels
  int _windowW = 0, _windowH = 0;                          // window points
  bool _sizeSettled = true;                                // false while the window's real size differs from SDL's
  std::string _placementFile;                              // "" when the window's place is not kept
  int _placeX = 0, _placeY = 0, _placeW = 0, _placeH = 0;  // last windowed place
};

// Keeps every library loaded so far (the GL driver and what it pulled in)
// until the process ends, so the leak checker can still follow what a driver
// unloaded with the video subsystem left behind. The backend does it when it
// makes its context; code making a GL context of its own does the same.
void PinLoadedLibraries();

}  // namespace engine
