#pragma once
// Tweens: a float or an int driven from its current value (read through a
// getter when the tween starts, after its delay) to an end value through a
// setter, over a duration in seconds of scaled game time, along an easing
// curve. All tweens advance once per frame in the engine's BeforeUpdate phase
// (installed with the first tween of each engine); callbacks run on the main
// thread inside that step.
//
// A finished tween's storage is kept for the next one, so tweens started over
// and over (a part's fade at every door) allocate nothing once enough have
// run, or once Tweens::Reserve made room ahead.

#include <cstdint>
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
  TweenHandle(std::weak_ptr<TweenState> state, uint32_t generation)
      : _state(std::move(state)), _generation(generation) {}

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
  // The tween while it is still the one this handle started (its storage may
  // since serve another).
  std::shared_ptr<TweenState> Lock() const;

  std::weak_ptr<TweenState> _state;
  uint32_t _generation = 0;
};

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);

class Tweens {
 public:
  // Advances every tween by `dt` seconds (the engine phase calls it with the scaled delta).
  static void Update(float dt);
  static int activeCount();
  static void KillAll();
  // Makes room for `count` tweens running at once, so starting them allocates nothing.
  static void Reserve(int count);
};

}  // namespace tween
