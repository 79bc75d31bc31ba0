#pragma once
// Gestures on top of pointer events: a swipe (the finger's travel and speed
// from touch-down to lift, with the touch captured by the host) and a long
// press (the finger held still for a while). The caller owns a gesture; it
// unhooks itself from its host when destroyed.

#include "engine/Math.h"
#include "toolkit/Events.h"
#include "toolkit/UIObject.h"

namespace toolkit {

class SwipeGesture {
 public:
  explicit SwipeGesture(UIObject* host);
  ~SwipeGesture();
  SwipeGesture(const SwipeGesture&) = delete;
  SwipeGesture& operator=(const SwipeGesture&) = delete;

  EventListener onBegin{"onSwipeBegin"};
  EventListener onMove{"onSwipeMove"};
  EventListener onEnd{"onSwipeEnd"};
  // Travel since touch-down and, after the lift, the average speed (units per second).
  engine::Vector2 delta() const { return _delta; }
  engine::Vector2 velocity() const { return _velocity; }
  bool active() const { return _active; }

 private:
  engine::Ref<UIObject> _host;
  int _hBegin = 0, _hMove = 0, _hEnd = 0;
  engine::Vector2 _start{0, 0}, _delta{0, 0}, _velocity{0, 0};
  double _startTime = 0;
  bool _active = false;
};

class LongPressGesture {
 public:
  explicit LongPressGesture(UIObject* host);
  ~LongPressGesture();
  LongPressGesture(const LongPressGesture&) = delete;
  LongPressGesture& operator=(const LongPressGesture&) = delete;

  float trigger = 1.5f;           // seconds held before it fires
  float holdRangeRadius = 50.0f;  // moving farther cancels it
  EventListener onAction{"onLongPress"};

 private:
  void Cancel();
  engine::Ref<UIObject> _host;
  int _hBegin = 0, _hMove = 0, _hEnd = 0;
  engine::Vector2 _start{0, 0};
};

}  // namespace toolkit
