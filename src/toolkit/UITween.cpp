#include "toolkit/UITween.h"

#include "engine/Context.h"
#include "toolkit/UIObject.h"

namespace toolkit {

using engine::Vector2;
using engine::Vector4;

namespace {
// The running tweeners, in the engine's context.
struct UITweenState {
  std::vector<std::unique_ptr<Tweener>> tweens;
};
std::vector<std::unique_ptr<Tweener>>& tweens() { return engine::Context::Current().Get<UITweenState>().tweens; }
Tweener& Make() {
  auto tw = std::make_unique<Tweener>();
  Tweener& ref = *tw;
  tweens().push_back(std::move(tw));
  return ref;
}
}  // namespace

Tweener& Tweener::SetEase(tween::Ease ease) {
  _ease = ease;
  return *this;
}
Tweener& Tweener::SetDelay(float seconds) {
  _delay = seconds;
  return *this;
}
Tweener& Tweener::SetRepeat(int times) {
  _repeat = times;
  return *this;
}
Tweener& Tweener::SetTarget(UIObject* target, TweenProperty property) {
  _target = engine::Ref<UIObject>(target);
  // Remembers that a target was given, because a reference whose object is gone reads null, just
  // like one never set.
  _hasTarget = target != nullptr;
  _property = property;
  return *this;
}
Tweener& Tweener::OnUpdate(std::function<void(Tweener&)> fn) {
  _onUpdate = std::move(fn);
  return *this;
}
Tweener& Tweener::OnComplete(std::function<void(Tweener&)> fn) {
  _onComplete = std::move(fn);
  return *this;
}

// With delay 1 and duration 2, an elapsed time of 2 gives 0.5. No duration counts as finished,
// which avoids the division by zero.
float Tweener::normalizedTime() const {
  if (_duration <= 0) return 1;
  return engine::Math::Clamp01((_elapsed - _delay) / _duration);
}

void Tweener::Apply() {
  UIObject* t = _target.Get();
  if (!t) return;
  switch (_property) {
    case TweenProperty::X:
      t->SetX(_value.x);
      break;
    case TweenProperty::Y:
      t->SetY(_value.x);
      break;
    case TweenProperty::XY:
      t->SetXY(_value.x, _value.y);
      break;
    case TweenProperty::Size:
      t->SetSize(_value.x, _value.y);
      break;
    case TweenProperty::Scale:
      t->SetScale(_value.x, _value.y);
      break;
    case TweenProperty::Alpha:
      t->SetAlpha(_value.x);
      break;
    case TweenProperty::None:
      break;
  }
}

void Tweener::Kill(bool complete) {
  if (_killed) return;
  // Set before the callbacks, so a Kill from inside one returns at once.
  _killed = true;
  if (complete && !_ended) {
    _value = _end;
    _ended = true;
    Apply();
    if (_onUpdate) _onUpdate(*this);
    if (_onComplete) _onComplete(*this);
  }
}

bool Tweener::Advance(float dt) {
  if (_killed) return false;
  // A tween bound to a disposed object ends quietly.
  if (_hasTarget && (!_target || _target->isDisposed())) return false;
  _elapsed += dt;
  // Nothing is written during the delay, so the target keeps its own value until then.
  if (_elapsed < _delay) return true;
  float f = normalizedTime();
  // A repeat restarts after the delay, not before it, and shows the end value for this frame.
  // Resetting `_elapsed` also fails the completion test below for a positive duration, so
  // SetRepeat(2) plays three times.
  if (f >= 1 && _repeat != 0) {
    if (_repeat > 0) --_repeat;
    _elapsed = _delay;
    f = 1;
  }
  float e = tween::Evaluate(_ease, f);
  _value = _start + (_end - _start) * e;
  Apply();
  if (_onUpdate) _onUpdate(*this);
  // The update callback may have killed the tween, and then completion must not follow.
  if (_killed) return false;
  if (f >= 1 && _repeat == 0 && _elapsed - _delay >= _duration) {
    _ended = true;
    if (_onComplete) _onComplete(*this);
    return false;
  }
  return true;
}

Tweener& UITween::To(float start, float end, float duration) {
  return To(Vector4(start, 0, 0, 0), Vector4(end, 0, 0, 0), duration);
}
Tweener& UITween::To(Vector2 start, Vector2 end, float duration) {
  return To(Vector4(start.x, start.y, 0, 0), Vector4(end.x, end.y, 0, 0), duration);
}
Tweener& UITween::To(Vector4 start, Vector4 end, float duration) {
  Tweener& t = Make();
  t._start = start;
  t._end = end;
  t._value = start;
  t._duration = duration;
  return t;
}
// With no duration, the first Advance past the delay completes the tween, so the work belongs in
// OnComplete.
Tweener& UITween::DelayedCall(float delay) {
  Tweener& t = To(0.0f, 1.0f, 0.0f);
  t.SetDelay(delay);
  return t;
}

// Indexes and re-reads the size because completion callbacks may add tweens. A null target matches
// nothing, sparing tweens that have none.
void UITween::Kill(UIObject* target, bool complete) {
  for (size_t i = 0; i < tweens().size(); ++i)
    if (tweens()[i]->_target.Get() == target && target) tweens()[i]->Kill(complete);
}

bool UITween::IsTweening(UIObject* target) {
  for (auto& t : tweens())
    if (!t->_killed && !t->_ended && t->_target.Get() == target) return true;
  return false;
}

int UITween::count() {
  int n = 0;
  for (auto& t : tweens()) n += !t->_killed && !t->_ended;
  return n;
}

void UITween::Update(float dt) {
  auto& list = tweens();
  // Fixed before the loop, so tweens made by callbacks first advance on the next update.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (!list[i]->Advance(dt)) list[i]->_killed = true;
  std::erase_if(list, [](const std::unique_ptr<Tweener>& t) { return t->_killed; });
}

}  // namespace toolkit
