#pragma once
// The player bot: taps the gaming screen to start, puts its finger down and
// drags toward the door its strategy picks, presses the settlement screen's
// next button and the fail panel's retry. It plays through engine input
// only, as a player's finger would (pixels, origin bottom left). After a fall
// it keeps away from the door that led to it through its retries of that
// level, as a player who read the fail panel would.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/body/MergePartName.h"

namespace runner {

class Vavuvirarudo;
class VavuvirarudoManager;
class VavuvirarudoPartDoor;

// How the bot picks doors: the part that suits the section after the row
// (BEST), none at all (STILL: it never steers), a part that does not suit
// (WORST), or any door of the row (RANDOM, drawn once per row).
enum class BotStrategy { BEST, STILL, WORST, RANDOM };

// "best", "still", "worst", "random"; false for any other text.
bool BotStrategyFromText(const std::string& text, BotStrategy& out);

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
  BotStrategy strategy = BotStrategy::BEST;
  // How far ahead the bot looks for doors, like a player looking down the track.
  float sight = 40.0f;
  // Off: the bot never presses next, so a test can stop at the settlement.
  bool pressNext = true;
  // Off: the bot never presses retry on the fail panel.
  bool pressRetry = true;

  // The x of the door the bot steers for now; NaN when no door lies ahead.
  float targetX() const { return _targetX; }
  // The doors (x, z) that led to a fall in the retries of the level in play, which the bot keeps away from.
  const std::vector<engine::Vector2>& avoided() const { return _avoid; }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  Vavuvirarudo* FindPlayer() const;
  // `currentMatch`: the parts that suit the section the runner is in.
  float ChooseDoorX(const engine::Vector3& playerPos, const std::vector<body::MergePartName>& currentMatch);
  bool Avoided(const VavuvirarudoPartDoor& door) const;
  // Notes the door the fallen player last took, once per fall; forgets them on another level.
  void LearnFromFall(const VavuvirarudoManager& m, const Vavuvirarudo& player);

  bool _tapped = false;
  // The runners' group of the level the tap was for (compared, never used).
  const void* _tappedFor = nullptr;
  bool _fingerDown = false;
  float _fingerX = 0.0f;
  float _settleTime = 0.0f;
  float _targetX = 0.0f;
  // The random pick of the row in sight (RANDOM): the row's place along the track and the door's x.
  float _randomRowZ = -1e9f;
  float _randomX = 0.0f;
  // The row in sight, kept from frame to frame so looking ahead allocates nothing.
  std::vector<VavuvirarudoPartDoor*> _row;
  std::vector<VavuvirarudoPartDoor*> _open;
  std::vector<engine::Vector2> _avoid;
  int _avoidLevel = 0;
  // The bot pressed retry: the next race is a retry of the same level.
  bool _retried = false;
  // The runner whose fall was learnt from (compared, never used).
  const void* _learntFrom = nullptr;
};

}  // namespace runner
