/*
 * Turns a host's touch begin, move and end events into swipe and long-press callbacks. Each
 * constructor adds three listeners whose lambdas hold `this`, and the destructor removes them by
 * handle if the host still exists. A swipe keeps its start point and time and reports travel as it
 * goes. A long press starts a timer at touch-down, which lifting or moving too far cancels.
 */
#include "toolkit/Gestures.h"

#include <cmath>

#include "engine/Time.h"
#include "toolkit/UITimers.h"

namespace toolkit {

using engine::Vector2;

SwipeGesture::SwipeGesture(UIObject* host) : _host(host) {
  if (!host) return;
  _hBegin = host->onTouchBegin.Add([this](EventContext& c) {
    if (!c.inputEvent) return;
    c.CaptureTouch();
    _active = true;
    _start = {c.inputEvent->x, c.inputEvent->y};
    _delta = _velocity = {0, 0};
    _startTime = engine::Time::unscaledTime();
    onBegin.Call(_host.Get());
  });
  _hMove = host->onTouchMove.Add([this](EventContext& c) {
    if (!_active || !c.inputEvent) return;
    _delta = Vector2{c.inputEvent->x, c.inputEvent->y} - _start;
    onMove.Call(_host.Get());
  });
  _hEnd = host->onTouchEnd.Add([this](EventContext& c) {
    if (!_active) return;
    _active = false;
    if (c.inputEvent) _delta = Vector2{c.inputEvent->x, c.inputEvent->y} - _start;
    double dt = engine::Time::unscaledTime() - _startTime;
    // Average over the whole touch, not the final speed: 300 units in 0.5 s gives 600. A zero time
    // span gives zero instead of a division by zero.
    _velocity = dt > 0 ? _delta / static_cast<float>(dt) : Vector2{0, 0};
    onEnd.Call(_host.Get());
  });
}

SwipeGesture::~SwipeGesture() {
  if (UIObject* h = _host.Get()) {
    h->onTouchBegin.Remove(_hBegin);
    h->onTouchMove.Remove(_hMove);
    h->onTouchEnd.Remove(_hEnd);
  }
}

LongPressGesture::LongPressGesture(UIObject* host) : _host(host) {
  if (!host) return;
  _hBegin = host->onTouchBegin.Add([this](EventContext& c) {
    if (!c.inputEvent) return;
    c.CaptureTouch();
    _start = {c.inputEvent->x, c.inputEvent->y};
    UITimers::inst().Add(trigger, 1, {this, "LongPress"}, [this](const std::any&) { onAction.Call(_host.Get()); });
  });
  _hMove = host->onTouchMove.Add([this](EventContext& c) {
    if (c.inputEvent && glm::length(Vector2{c.inputEvent->x, c.inputEvent->y} - _start) > holdRangeRadius) Cancel();
  });
  _hEnd = host->onTouchEnd.Add([this](EventContext&) { Cancel(); });
}

// The key must match the one used at touch-down, or the timer outlives the gesture and calls into
// a destroyed object.
void LongPressGesture::Cancel() { UITimers::inst().Remove({this, "LongPress"}); }

LongPressGesture::~LongPressGesture() {
  Cancel();
  if (UIObject* h = _host.Get()) {
    h->onTouchBegin.Remove(_hBegin);
    h->onTouchMove.Remove(_hMove);
    h->onTouchEnd.Remove(_hEnd);
  }
}

}  // namespace toolkit
