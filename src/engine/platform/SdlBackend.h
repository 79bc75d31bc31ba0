#pragma once
// The SDL2 backends: a resizable high-DPI window, or SDL's offscreen video
// driver, each with an OpenGL ES 3.0 context. Each frame the scene is
// extracted into a DrawList, which GlRenderer draws. SDL events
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
struct DrawList;

class SdlBackend final : public Backend {
 public:
  // Null with the reason in `why` when SDL, the window or GL are missing.
  static std::unique_ptr<SdlBackend> Create(const BackendOptions& options, bool offscreen, std::string& why);
  ~SdlBackend() override;

  bool PollEvents() override;
  void Present() override;
  const char* Name() const override { return _offscreen ? "offscreen" : "window"; }
  BackendKind kind() const override { return _offscreen ? BackendKind::Offscreen : BackendKind::Window; }
  bool drawing() const override { return true; }
  const RenderStats* renderStats() const override;

 private:
  SdlBackend() = default;
  void UpdateSurfaceSize();
  void WaitWhileMinimised();
  bool HandleEvent(const void* event);
  void ToggleFullScreen();
  void ApplyFullScreen();
  void NotePlacement();
  void SavePlacement();

  struct Sdl;
  std::unique_ptr<Sdl> _sdl;
  std::unique_ptr<GlRenderer> _renderer;
  std::unique_ptr<DrawList> _drawList;  // kept, so its storage is reused from frame to frame
  bool _offscreen = false;
  bool _audioOpened = false;
  bool _fullScreen = false;
  bool _mouseDown = false;
  int _width = 0, _height = 0;                             // drawable pixels
  int _windowW = 0, _windowH = 0;                          // window points
  std::string _placementFile;                              // "" when the window's place is not kept
  int _placeX = 0, _placeY = 0, _placeW = 0, _placeH = 0;  // last windowed place
};

}  // namespace engine
