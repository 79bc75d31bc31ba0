#pragma once
// Tweens of the UI: a value (one to four floats) runs from a start to an end
// over a duration with an easing curve of the tweening package (tween::Ease,
// the one table of curves in the game), on the unscaled frame clock, and can
// drive a property of a UI object directly. Tweeners are owned by UITween;
// callers keep an engine::Ref, which reads null once the tween is over.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "tween/Ease.h"

namespace toolkit {

class UIObject;

enum class TweenProperty { None, X, Y, XY, Size, Scale, Alpha };

class Tweener final : public engine::Object {
 public:
  Tweener& SetEase(tween::Ease ease);
  Tweener& SetDelay(float seconds);
  Tweener& SetTarget(UIObject* target, TweenProperty property = TweenProperty::None);
  Tweener& OnUpdate(std::function<void(Tweener&)> fn);
  Tweener& OnComplete(std::function<void(Tweener&)> fn);
  Tweener& SetRepeat(int times);  // -1 = for ever

  engine::Vector4 value() const { return _value; }
  float floatValue() const { return _value.x; }
  engine::Vector2 vec2Value() const { return {_value.x, _value.y}; }
  float normalizedTime() const;
  bool completed() const { return _ended; }
  UIObject* target() const { return _target.Get(); }
  // Stops the tween; with `complete` it first jumps to the end and completes.
  void Kill(bool complete = false);

 private:
  friend class UITween;
  void Apply();
  bool Advance(float dt);  // false when finished

  engine::Vector4 _start{0}, _end{0}, _value{0};
  float _duration = 0, _delay = 0, _elapsed = 0;
  int _repeat = 0;
  tween::Ease _ease = tween::Ease::OutQuad;
  engine::Ref<UIObject> _target;
  bool _hasTarget = false;
  TweenProperty _property = TweenProperty::None;
  std::function<void(Tweener&)> _onUpdate, _onComplete;
  bool _killed = false, _ended = false;
};

class UITween {
 public:
  static Tweener& To(float start, float end, float duration);
  static Tweener& To(engine::Vector2 start, engine::Vector2 end, float duration);
  static Tweener& To(engine::Vector4 start, engine::Vector4 end, float duration);
  static Tweener& DelayedCall(float delay);
  // Kills every tween driving `target` (optionally completing them first).
  static void Kill(UIObject* target, bool complete = false);
  static bool IsTweening(UIObject* target);
  static int count();

  static void Update(float dt);  // by the root, each frame
};

}  // namespace toolkit
