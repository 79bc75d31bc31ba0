#pragma once
// Steering: every runner's mover asks a compass where to go. The gameplay
// compasses keep a full-rudder course (the straight-ahead direction that buffs
// set) and bend it: toward the finger's drag side (player) or toward a target.

#include "engine/Component.h"
#include "engine/Math.h"

namespace runner {

class ICompass {
 public:
  virtual ~ICompass() = default;
  virtual engine::Vector3 direction() const = 0;
  // Recomputes direction; the mover calls it every frame before reading it.
  virtual void Navigate() = 0;
  // Sets the straight-ahead course (normalised here).
  virtual void FullRudder(engine::Vector3 direction) = 0;
};

// Normalises without producing NaN: a zero vector stays zero.
engine::Vector3 SafeNormalize(const engine::Vector3& v);

class RudderCompassBase : public engine::Behaviour, public ICompass {
 public:
  engine::Vector3 direction() const override { return _direction; }
  void Navigate() override;
  void FullRudder(engine::Vector3 direction) override;
  // The bend of the course; the base keeps the last direction.
  virtual void ValidateDirection() {}

  const engine::Vector3& fullRudder() const { return _fullRudder; }

  // True: Navigate hands out the full-rudder course unchanged.
  bool lockDirection = false;
  // The runner is on a climbing or lifted section; the AI stops choosing doors.
  bool isMoveUp = false;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;

  engine::Vector3 _direction{0, 0, 0};
  engine::Vector3 _fullRudder{0, 0, 0};
};

// The player's compass: bends the course toward the side of the finger's drag.
class HHandleCompass final : public RudderCompassBase {
 public:
  // Weight of the sideways bend against the unit-length course.
  float Sensitivity = 1.0f;

  void ValidateDirection() override;
  void ReadSettings(engine::Settings& settings) override;
};

// A stand-alone compass for keyboard or game-pad axes.
class HandleCompass final : public engine::Behaviour, public ICompass {
 public:
  engine::Vector3 direction() const override { return _directionValue; }
  void SetDirection(const engine::Vector3& d) { _directionValue = d; }
  void Navigate() override;
  void FullRudder(engine::Vector3 direction) override;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;

 private:
  engine::Vector3 _fullRudder{0, 0, 0};
  // 1 on the axes where the course is exactly 0: input along the course's own axes is dropped.
  engine::Vector3 _mask{1, 1, 1};
  engine::Vector3 _directionValue{0, 0, 0};
};

}  // namespace runner
