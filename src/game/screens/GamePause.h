#pragma once
// The race's pause. P, the pad's Start or the back key (with nothing open over
// the gaming screen) pauses the gaming screen, before the tap or mid-race, and
// the application pausing (the window losing its focus, minimising) pauses a
// running race: the
// game's time stops (time scale 0), the sound holds, and a small panel over
// the race offers resume, the music and sound switches and quit. P, Start,
// the back key or the resume button carry on where the race stopped.

#include "engine/Component.h"
#include "engine/Object.h"

namespace toolkit {
class UIComponent;
class UIText;
}  // namespace toolkit

namespace screens {

class GamePause final : public engine::Behaviour {
 public:
  // Made on first use as an object "GamePause" that survives scene loads.
  static GamePause& inst();
  static bool Exists();

  // A race runs on the gaming screen: started and not yet at its end.
  static bool RaceRunning();
  // The gaming screen shows a level not yet at its end (waiting for its tap or racing).
  static bool CanPause();

  bool paused() const { return _paused; }
  // Refused (false) when CanPause() is false or the game is paused already.
  bool Pause();
  void Resume();

  // The panel while paused (null otherwise), and its buttons by name:
  // "btnResume", "btnMusic", "btnSound", "btnQuit".
  toolkit::UIComponent* panel() const { return _panel.Get(); }

 protected:
  void OnUpdate() override;
  void OnPause(bool paused) override;
  void OnDestroy() override;

 private:
  void BuildPanel();
  void RemovePanel();
  void RefreshSwitches();

  bool _paused = false;
  float _savedTimeScale = 1.0f;
  engine::Ref<toolkit::UIComponent> _panel;
  engine::Ref<toolkit::UIText> _lblMusic;
  engine::Ref<toolkit::UIText> _lblSound;
};

}  // namespace screens
