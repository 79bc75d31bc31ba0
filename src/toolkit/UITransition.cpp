/*
 * Plays a list of items as parallel tweens, each delayed by its own start time. Tween updates pass
 * through ApplyValue to the resolved child, and completions count `_pending` down until the last
 * one calls the callback.
 */
#include "toolkit/UITransition.h"

#include <algorithm>

#include "toolkit/UIComponent.h"

namespace toolkit {

using engine::Vector2;

UITransition::UITransition(UIComponent* owner, std::string n) : name(std::move(n)), _owner(owner) {}

// The tween callbacks capture `this`, so they must not outlive it.
UITransition::~UITransition() {
  for (auto& t : _tweens)
    if (t) t->Kill(false);
}

float UITransition::totalDuration() const {
  float d = 0;
  for (auto& i : items) d = std::max(d, i.time + i.duration);
  return d;
}

// The id wins over the name. The lookup is repeated for each value applied, so a child swapped
// during play is picked up.
UIObject* UITransition::Resolve(const std::string& targetId) const {
  if (targetId.empty()) return _owner;
  if (UIObject* c = _owner->GetChildById(targetId)) return c;
  return _owner->GetChild(targetId);
}

void UITransition::ApplyValue(const TransitionItem& item, Vector2 v) const {
  UIObject* t = Resolve(item.targetId);
  if (!t) return;
  switch (item.action) {
    case TransitionAction::Alpha:
      t->SetAlpha(v.x);
      break;
    case TransitionAction::XY:
      t->SetXY(v.x, v.y);
      break;
    case TransitionAction::Scale:
      t->SetScale(v.x, v.y);
      break;
    case TransitionAction::Visible:
      t->SetVisible(v.x != 0);
      break;
  }
}

void UITransition::Play(std::function<void()> onComplete) {
  // Ends an earlier run first, so its tweens cannot count down the new `_pending`.
  Stop(false);
  _onComplete = std::move(onComplete);
  _playing = true;
  _pending = static_cast<int>(items.size());
  if (_pending == 0) {
    _playing = false;
    if (auto cb = std::move(_onComplete)) cb();
    return;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const TransitionItem item = items[i];
    Tweener& tw = UITween::To(item.start, item.end, item.duration).SetDelay(item.time).SetEase(item.ease);
    // No property is driven here; the binding makes the tween end when the owner is disposed.
    tw.SetTarget(_owner);
    tw.OnUpdate([this, item](Tweener& t) { ApplyValue(item, t.vec2Value()); });
    tw.OnComplete([this](Tweener&) {
      if (--_pending > 0 || !_playing) return;
      _playing = false;
      // Moved out before the call because the callback may call Play, which assigns `_onComplete`.
      if (auto cb = std::move(_onComplete)) cb();
    });
    _tweens.emplace_back(&tw);
  }
}

void UITransition::Stop(bool setToComplete) {
  if (!_playing) {
    _tweens.clear();
    return;
  }
  _playing = false;
  for (auto& t : _tweens)
    if (t) t->Kill(false);
  _tweens.clear();
  if (setToComplete)
    for (auto& i : items) ApplyValue(i, i.end);
  _onComplete = nullptr;
}

}  // namespace toolkit
