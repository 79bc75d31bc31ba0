#pragma once
// The hub through which answers of the native services come back. Native SDKs
// may raise events on their own threads; once a main-thread callback is
// stored, every delivery goes through it, so listeners always run on the main
// thread, in a later step than the one that raised the event.

#include <atomic>
#include <memory>

#include "game/app/ListenerTable.h"
#include "game/services/ThirdSdkTypes.h"

namespace ThirdSdk {

class ThirdEvent {
 public:
  // Created on first use, on the main thread (start-up stores the main-thread
  // callback long before any native thread raises an event); any thread may
  // then reach it.
  static ThirdEvent& inst();

  ThirdEvent() = default;
  ~ThirdEvent();
  ThirdEvent(const ThirdEvent&) = delete;
  ThirdEvent& operator=(const ThirdEvent&) = delete;

  // Stores the main-thread callback; the first one stored wins.
  void Init(const ThirdEventMainThread& mainThread);
  bool HasMainThread() const { return static_cast<bool>(_eventMainThread); }

  // Main thread. A listener is never registered twice for one kind: adding
  // it again moves it to the end of the kind's listeners.
  void AddListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener);
  // A kind goes when its last listener goes.
  void RemoveListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener);
  bool HasListeners(THIRD_EVENT_TYPE eventType) const;
  size_t ListenerCount(THIRD_EVENT_TYPE eventType) const;

  // Any thread once the main-thread callback is stored. Before that the
  // payload is delivered at once, inside the call. A kind without listeners
  // drops the event.
  void SendEvent(THIRD_EVENT_TYPE eventType, const std::any& param = {});

 private:
  void Deliver(THIRD_EVENT_TYPE eventType, const std::any& param) const;

  // The session's hub for native threads: the context is the main thread's,
  // so senders on other threads find the hub here. Set on the main thread when
  // the hub is made, cleared when it goes with its engine.
  static inline std::atomic<ThirdEvent*> _sessionHub{nullptr};

  app::ListenerTable _list;
  ThirdEventMainThread _eventMainThread;
};

}  // namespace ThirdSdk
