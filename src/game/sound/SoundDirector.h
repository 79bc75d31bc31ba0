#pragma once
// The behaviour on the "Sound" object: it keeps up the sounds that last as
// long as the player's runner moves a certain way (splashes while swimming,
// wind while flying, scrapes while climbing, punches while boxing), and holds
// all sound while the application is paused (minimised, in the background).

#include <array>

#include "engine/Component.h"

namespace sound {

// The runner's ways of moving; the values are those of the body's animation
// states, so the runner can hand its state over as it is.
enum class Motion { NONE = 0, IDLE = 1, RUN = 2, SWIM = 3, CLAMB = 4, FLY = 5, BOXING = 6 };

class SoundDirector final : public engine::Behaviour {
 public:
  // The director of the live sound tool (null before the tool exists).
  static SoundDirector* inst();

  void SetMotion(Motion motion);
  Motion motion() const { return _motion; }

  // Seconds between splashes, scrapes and punches; the wind's gusts overlap by
  // this share of each gust's length, so it blows without a gap.
  static inline const float kSwimEvery = 0.42f;
  static inline const float kClimbEvery = 0.3f;
  static inline const float kPunchEvery = 0.5f;
  static inline const float kGustOverlap = 0.45f;
  static inline const float kWindFadeOut = 0.3f;

 protected:
  void OnUpdate() override;
  void OnPause(bool paused) override;

 private:
  void Beat();
  void StopWind();

  Motion _motion = Motion::NONE;
  float _next = 0.0f;
  int _beat = 0;
  std::array<int, 2> _gusts{};
};

}  // namespace sound
