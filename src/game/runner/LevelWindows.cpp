#include "game/runner/LevelWindows.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "game/runner/VavuvirarudoManager.h"

namespace runner {

// Until the window layer is wired in, the gaming screen's input half lives
// here: the first tap starts the race, and the offset of the finger from
// where it went down is the drag that steers the player.
namespace {
struct GamingState {
  bool open = false;
  bool settleOpen = false;
  bool fingerDown = false;
  float beginX = 0;
  float deltaX = 0;
  int phaseHandle = 0;
  engine::Engine* owner = nullptr;  // the engine the poll is registered with
};
GamingState& gs() {
  static GamingState s;
  return s;
}

void PollGamingTouch() {
  GamingState& s = gs();
  if (!s.open || engine::Input::touchCount() < 1) return;
  const engine::Touch t = engine::Input::GetTouch(0);
  switch (t.phase) {
    case engine::TouchPhase::Began:
      s.fingerDown = true;
      s.beginX = t.position.x;
      s.deltaX = 0;
      if (VavuvirarudoManager* m = VavuvirarudoManager::inst()) m->OnGameStart();
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      if (s.fingerDown) s.deltaX = t.position.x - s.beginX;
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      s.fingerDown = false;
      s.deltaX = 0;
      break;
  }
}
}  // namespace

void LevelWindows::OpenGaming() {
  GamingState& s = gs();
  s.open = true;
  s.settleOpen = false;
  s.fingerDown = false;
  s.deltaX = 0;
  if (engine::Engine::Exists() && s.owner != &engine::Engine::Current()) {
    s.owner = &engine::Engine::Current();
    s.phaseHandle = s.owner->AddPhaseCallback(engine::FramePhase::BeforeUpdate, PollGamingTouch);
  }
}

void LevelWindows::CloseGaming() {
  GamingState& s = gs();
  s.open = false;
  s.fingerDown = false;
  s.deltaX = 0;
}

void LevelWindows::OpenSettle() { gs().settleOpen = true; }

float LevelWindows::GamingDeltaX() { return gs().open ? gs().deltaX : 0.0f; }
bool LevelWindows::gamingOpen() { return gs().open; }
bool LevelWindows::settleOpen() { return gs().settleOpen; }

void LevelWindows::PressSettleNext() {
  if (!gs().settleOpen) return;
  gs().settleOpen = false;
  if (VavuvirarudoManager* m = VavuvirarudoManager::inst()) m->InitGame();
}

void LevelWindows::ResetClassState() {
  GamingState& s = gs();
  if (s.phaseHandle && engine::Engine::Exists() && s.owner == &engine::Engine::Current())
    s.owner->RemovePhaseCallback(s.phaseHandle);
  s = GamingState{};
}

}  // namespace runner
