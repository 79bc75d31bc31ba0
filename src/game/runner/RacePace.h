#pragma once
// How the AI runners keep the race close: each one's speed is scaled by how
// far it is from the player, faster behind (up to a cap, so a well-chosen
// set of parts still pulls away) and a little slower ahead. The scale moves
// at a bounded rate, so a runner visibly speeds up or eases off and never jumps.

namespace runner {

struct PaceTuning {
  // Most an AI runner speeds up (share of its speed) when far behind the player.
  float catchUp = 0.0f;
  // World units behind the player where the catch-up starts, and how much
  // further back it reaches its full amount.
  float catchUpFrom = 2.0f;
  float catchUpRange = 20.0f;
  // Most an AI runner eases off (share of its speed) when far ahead of the
  // player, starting `catchUpFrom` units ahead and full `easeRange` further on.
  float easeAhead = 0.0f;
  float easeRange = 20.0f;
  // How fast the scale may change, per second.
  float paceRate = 0.3f;
};

// The speed scale an AI runner heads for when it is `behind` world units
// behind the player along the track (negative when ahead).
float PaceTarget(const PaceTuning& tuning, float behind);
// The scale after `dt` seconds moving from `current` toward `target` at the tuning's rate.
float PaceStep(const PaceTuning& tuning, float current, float target, float dt);

}  // namespace runner
