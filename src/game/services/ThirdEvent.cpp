#include "game/services/ThirdEvent.h"

#include "engine/Context.h"

namespace ThirdSdk {

namespace {
// The hub of the session, made on first use on the main thread.
struct ThirdEventState {
  std::shared_ptr<ThirdEvent> inst;
};
ThirdEventState& S() { return engine::Context::Current().Get<ThirdEventState>(); }
}  // namespace

ThirdEvent& ThirdEvent::inst() {
  if (ThirdEvent* hub = _sessionHub.load(std::memory_order_acquire)) return *hub;
  std::shared_ptr<ThirdEvent>& hub = S().inst;
  if (!hub) hub = std::make_shared<ThirdEvent>();
  _sessionHub.store(hub.get(), std::memory_order_release);
  return *hub;
}

ThirdEvent::~ThirdEvent() {
  ThirdEvent* self = this;
  _sessionHub.compare_exchange_strong(self, nullptr);
}

void ThirdEvent::Init(const ThirdEventMainThread& mainThread) {
  if (!_eventMainThread) _eventMainThread = mainThread;
}

void ThirdEvent::AddListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener) {
  if (!listener) return;
  _list.Add(app::EventKey::Of(eventType), listener, app::ListenerTable::Duplicates::MoveToEnd);
}

void ThirdEvent::RemoveListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener) {
  _list.Remove(app::EventKey::Of(eventType), listener);
}

bool ThirdEvent::HasListeners(THIRD_EVENT_TYPE eventType) const { return _list.HasKey(app::EventKey::Of(eventType)); }

size_t ThirdEvent::ListenerCount(THIRD_EVENT_TYPE eventType) const {
  return _list.ListenerCount(app::EventKey::Of(eventType));
}

void ThirdEvent::SendEvent(THIRD_EVENT_TYPE eventType, const std::any& param) {
  if (!_eventMainThread) {
    Deliver(eventType, param);
    return;
  }
  // Kind and payload are captured now; the listeners are looked up when the
  // action runs, so a listener added in between is told too. The hub is
  // found again then rather than captured, so an action still queued when
  // the session ends never reaches a hub that is gone.
  _eventMainThread([eventType, param] { inst().Deliver(eventType, param); });
}

void ThirdEvent::Deliver(THIRD_EVENT_TYPE eventType, const std::any& param) const {
  app::EventKey key = app::EventKey::Of(eventType);
  if (_list.HasKey(key)) _list.Send(key, param);
}

}  // namespace ThirdSdk
