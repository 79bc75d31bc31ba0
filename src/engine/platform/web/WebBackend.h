#pragma once
// The browser backend: the page's canvas with a WebGL 2 context (the same
// GLES3 renderer as the desktop), html5 events as engine::Input, and the page's
// life as the application's pause. The canvas is sized to its CSS size times
// the device pixel ratio; the first finger drags as the mouse does (later
// fingers are left alone), keys are the desktop's, and the page never scrolls,
// zooms or selects. The first tap or key unlocks the sound. A hidden page
// (visibilitychange, pagehide) pauses the game and the sound as a window losing
// focus does, and the store is flushed to IndexedDB when the page goes and after
// every write of the store. The page's safe-area insets (notches) become the
// screen's safe area.

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/platform/Backend.h"

namespace engine {

class GlRenderer;
class UploadLedger;

class WebBackend final : public Backend {
 public:
  // Null with the reason in `why` when the page has no WebGL 2.
  static std::unique_ptr<WebBackend> Create(const BackendOptions& options, std::string* why = nullptr);
  ~WebBackend() override;

  bool PollEvents() override;
  void Present() override;
  const char* Name() const override { return "web"; }
  BackendKind kind() const override { return BackendKind::Window; }
  bool drawing() const override { return _drawing; }
  // Whether the coming frame is drawn: a run that draws only some frames
  // (a test's fast run) skips painting the others, as a headless run does.
  void SetDrawing(bool on) { _drawing = on; }
  const RenderStats* renderStats() const override;

  // Event handlers (called from the page's events, on the main thread).
  void OnPointer(int phase, float cssX, float cssY);  // phase: 0 began, 1 moved, 2 ended
  void OnMouseButton(int button, bool down, float cssX, float cssY);
  void OnKey(const char* code, bool down);
  void OnHidden(bool hidden);
  void UpdateSurfaceSize();

 private:
  static constexpr int kInsetsEvery = 30;  // frames between two readings of the page's insets
  void UpdateSafeArea();
  WebBackend() = default;
  void NoteStoreWrites();

  std::unique_ptr<GlRenderer> _renderer;
  std::unique_ptr<UploadLedger> _ledger;
  struct Frame;
  std::unique_ptr<Frame> _frame;
  std::unique_ptr<RenderStats> _stats;
  int _context = 0;  // the WebGL context's handle
  bool _audioOpened = false;
  bool _hidden = false;
  bool _drawing = true;
  bool _mouseDown = false;
  int _width = 0, _height = 0;                 // drawable pixels
  double _cssW = 0, _cssH = 0;                 // the canvas's CSS size
  unsigned long long _storeStamp = 0;          // what the store file was when last flushed
  Screen::SafeArea _safeArea{-1, -1, -1, -1};  // as last reported to the page
  int _framesSinceInsets = 0;
};

}  // namespace engine
