#pragma once
// The single UI root: the stage every window and top-level object is shown
// on. It sizes itself to the screen through the content scale factor (the
// design resolution is 720 x 1280 portrait), turns engine input into pointer
// events with touch capture, runs the UI timers and tweens every frame, draws
// the UI, plays UI sounds and frees disposed UI objects at the end of frames.
// It is made on first use and bound to the running engine; a new engine
// (tests) gets a fresh root and a fresh toolkit state.

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/UIComponent.h"

namespace engine {
class Engine;
}

namespace toolkit {

class UIWindow;
class UIAudioClip;

enum class PointerPhase { Down, Move, Up };

class UIRoot final : public UIComponent {
 public:
  static constexpr int kDesignWidth = 720;
  static constexpr int kDesignHeight = 1280;

  static UIRoot& inst();
  static bool Exists();

  float contentScaleFactor() const { return _scale; }
  // Re-reads the design space and surface; the root follows them (called each frame).
  void FitToScreen();
  // Fired after the root followed a change of the design space or surface.
  toolkit::EventListener onStageResized{"onStageResized"};

  // --- windows ---
  void ShowWindow(UIWindow* window);
  void HideWindow(UIWindow* window);
  void HideWindowImmediately(UIWindow* window);
  void BringToFront(UIWindow* window);
  // The topmost window on the root, or null.
  UIWindow* GetTopWindow() const;

  // --- pointer input ---
  // Feeds one pointer event in root coordinates (the engine's input is fed
  // through this every frame; tests and bots may call it directly).
  void ProcessPointer(PointerPhase phase, engine::Vector2 position, int touchId = 0);
  // Routes the rest of the current touch to `target`.
  void AddTouchMonitor(int touchId, UIObject* target);
  engine::Vector2 touchPosition() const { return _lastPointer; }
  bool touchScreen() const { return _pointerDown; }
  // The object a pointer event at this root position would reach.
  UIObject* ObjectUnderPoint(engine::Vector2 position);
  // Converts an engine screen position (pixels, origin bottom-left) to root coordinates.
  engine::Vector2 ScreenToRoot(engine::Vector2 screen) const;

  // --- sound ---
  bool soundEnabled = true;
  float soundVolume = 1;
  // Plays a UI sound once unless the stage's sound is switched off.
  void PlayOneShotSound(const std::shared_ptr<UIAudioClip>& clip, float volumeScale = 1);
  // Sounds the root played (most recent last, a short history for checks).
  const std::vector<std::shared_ptr<UIAudioClip>>& playedSounds() const { return _played; }
  // How UI sounds reach the speakers; set by the layer that owns audio.
  std::function<void(const UIAudioClip& clip, float volume)> soundPlayer;

  // --- frame ---
  void Update(float dt);
  void Render(Painter& painter);

  UIRoot();
  ~UIRoot() override;

 private:
  void PollEngineInput();
  void Bubble(EventListener UIObject::*event, UIObject* from, InputEvent& input, bool collectCapture);

  engine::Engine* _engine = nullptr;
  std::vector<int> _phaseHandles;
  std::vector<UIObject*> _updateSnapshot;  // Update's snapshot of the windows, kept between frames
  float _scale = 1;
  engine::Vector2 _fittedDesign{0, 0};
  // The design space the root last grew to the screen's shape (the 2D layer's default at first).
  engine::Vector2 _grownDesign{kDesignWidth, kDesignHeight};
  bool _pointerDown = false;
  engine::Vector2 _lastPointer{0, 0};
  engine::Ref<UIObject> _beginTarget;
  std::vector<engine::Ref<UIObject>> _captures;
  // Spare storage for the per-event copies, so steering by dragging allocates nothing.
  std::vector<engine::Ref<UIObject>> _captureScratch;
  std::vector<UIObject*> _chainScratch;
  std::vector<engine::Ref<UIObject>> _bubbleScratch;
  std::vector<std::shared_ptr<UIAudioClip>> _played;
};

}  // namespace toolkit
