#pragma once
// The player bot: taps the gaming screen to start, puts its finger down and
// drags toward the door whose part suits the section after it, and presses
// the settlement screen's next button. It plays through engine input only, as
// a player's finger would (pixels, origin bottom left).

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace runner {

class Vavuvirarudo;

class AutoPilot final : public engine::Behaviour {
 public:
  // Where the finger goes down and how far it drags, as shares of the
  // screen's width and height, so the bot plays on any surface.
  float touchX = 0.5f;
  float touchY = 0.3f;
  float dragShare = 0.17f;
  // Lateral distance to the chosen door under which the bot runs straight.
  float laneTolerance = 0.2f;
  // Seconds to wait once the next button shows.
  float settleWait = 0.3f;
  // Off: the bot never presses next, so a test can stop at the settlement.
  bool pressNext = true;

  // The x of the door the bot steers for now; NaN when no door lies ahead.
  float targetX() const { return _targetX; }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnUpdate() override;

 private:
  Vavuvirarudo* FindPlayer() const;
  float ChooseDoorX(const engine::Vector3& playerPos);
  bool RowStillValid(float rowZ, size_t doorCount) const;
  void ReadRow(float rowZ);

  // The door row the bot last read: its doors' x, and the x of the door whose
  // part suits the section after it (NaN for none). Read again when the row
  // changes or one of its doors goes.
  struct Row {
    bool valid = false;
    float z = 0;
    size_t doorCount = 0;
    std::vector<engine::Ref<engine::Transform>> doors;
    std::vector<float> xs;
    float bestX = 0;
  };
  Row _row;

  bool _tapped = false;
  bool _fingerDown = false;
  float _fingerX = 0.0f;
  float _settleTime = 0.0f;
  float _targetX = 0.0f;
};

}  // namespace runner
