#pragma once
// A small touch and mouse event source (first touch only), and the marker of
// waypoint objects. Nothing in the game subscribes to the input source; the
// player's steering reads the gaming screen instead.

#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace runner {

class InputManager final : public engine::Behaviour {
 public:
  // Created on first use as an object "InputManager" that survives scene loads.
  static InputManager& inst();

  using TouchCallback = std::function<void(engine::Vector2 screenPosition)>;
  TouchCallback onTouchBegin;
  TouchCallback onTouchMove;
  TouchCallback onTouchEnd;

  // Touch devices report the first touch; elsewhere the left mouse button
  // (for the session).
  static bool& isMobile();

 protected:
  void OnUpdate() override;
};

// Marks waypoint objects in scenes; no state.
class PathProbe final : public engine::Behaviour {
 public:
  PathProbe() { _receivesFrameHooks = false; }
};

}  // namespace runner
