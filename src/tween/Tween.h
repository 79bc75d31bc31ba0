#pragma once
// Tweens: a float or an int driven from its current value (read through a
// getter when the tween starts, after its delay) to an end value through a
// setter, over a duration in seconds of scaled game time, along an easing
// curve. All tweens advance once per frame in the engine's BeforeUpdate phase
// (installed with the first tween of each engine); callbacks run on the main
// thread inside that step.

#include <functional>
#include <memory>

#include "tween/Ease.h"

namespace tween {

struct TweenState;

// A handle to a running tween. It outlives the tween safely: once the tween
// has completed or been killed every call is a no-op and IsActive is false.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenState> state) : _state(std::move(state)) {}

  bool IsActive() const;
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  // After the last step, when the end value has been written.
  TweenHandle& OnComplete(std::function<void()> callback);
  // After every step's write, the last one included.
  TweenHandle& OnUpdate(std::function<void()> callback);
  // Stops the tween. With `complete` the end value is written and the
  // completion callback runs first; without, the value stays where it is.
  void Kill(bool complete = false);

 private:
  std::weak_ptr<TweenState> _state;
};

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);

class Tweens {
 public:
  // Advances every tween by `dt` seconds (the engine phase calls it with the scaled delta).
  static void Update(float dt);
  static int activeCount();
  static void KillAll();
};

}  // namespace tween
