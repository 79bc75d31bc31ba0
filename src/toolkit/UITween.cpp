#include "toolkit/UITween.h"

#include <cmath>

#include "engine/ClassState.h"
#include "toolkit/UIObject.h"

namespace toolkit {

using engine::Vector2;
using engine::Vector4;

float Ease(EaseType type, float t) {
  constexpr float pi = engine::Math::PI;
  constexpr float s = 1.70158f;
  t = engine::Math::Clamp01(t);
  switch (type) {
    case EaseType::Linear:
      return t;
    case EaseType::QuadIn:
      return t * t;
    case EaseType::QuadOut:
      return -t * (t - 2);
    case EaseType::QuadInOut:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case EaseType::CubicIn:
      return t * t * t;
    case EaseType::CubicOut: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case EaseType::CubicInOut:
      return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case EaseType::QuartIn:
      return t * t * t * t;
    case EaseType::QuartOut: {
      float u = t - 1;
      return 1 - u * u * u * u;
    }
    case EaseType::QuartInOut: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = t - 1;
      return 1 - 8 * u * u * u * u;
    }
    case EaseType::SineIn:
      return 1 - std::cos(t * pi / 2);
    case EaseType::SineOut:
      return std::sin(t * pi / 2);
    case EaseType::SineInOut:
      return -0.5f * (std::cos(pi * t) - 1);
    case EaseType::BackIn:
      return t * t * ((s + 1) * t - s);
    case EaseType::BackOut: {
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case EaseType::BackInOut: {
      float s2 = s * 1.525f, u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
      u -= 2;
      return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    case EaseType::ElasticOut:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * (2 * pi) / 0.3f) + 1;
    case EaseType::BounceOut:
      if (t < 1 / 2.75f) return 7.5625f * t * t;
      if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
      }
      if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
      }
      t -= 2.625f / 2.75f;
      return 7.5625f * t * t + 0.984375f;
  }
  return t;
}

namespace {
std::vector<std::unique_ptr<Tweener>>& tweens() {
  static engine::ClassField<std::vector<std::unique_ptr<Tweener>>> t;
  return t.get();
}
Tweener& Make() {
  auto tw = std::make_unique<Tweener>();
  Tweener& ref = *tw;
  tweens().push_back(std::move(tw));
  return ref;
}
}  // namespace

Tweener& Tweener::SetEase(EaseType ease) {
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
  if (_elapsed < _delay) return true;
  float f = normalizedTime();
  if (f >= 1 && _repeat != 0) {
    if (_repeat > 0) --_repeat;
    _elapsed = _delay;
    f = 1;
  }
  float e = Ease(_ease, f);
  _value = _start + (_end - _start) * e;
  Apply();
  if (_onUpdate) _onUpdate(*this);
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
Tweener& UITween::DelayedCall(float delay) {
  Tweener& t = To(0.0f, 1.0f, 0.0f);
  t.SetDelay(delay);
  return t;
}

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
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (!list[i]->Advance(dt)) list[i]->_killed = true;
  std::erase_if(list, [](const std::unique_ptr<Tweener>& t) { return t->_killed; });
}

void UITween::Reset() { tweens().clear(); }

}  // namespace toolkit
