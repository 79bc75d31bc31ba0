#pragma once
// Base of data models that announce changes of their own state. Each model
// has its own listener table; a listener is registered at most once per event.

#include <any>

#include "game/app/ListenerTable.h"

namespace app {

class ModelBase {
 public:
  ModelBase() = default;
  virtual ~ModelBase() = default;
  ModelBase(const ModelBase&) = delete;
  ModelBase& operator=(const ModelBase&) = delete;

  // Adding a listener that is already registered moves it to the end.
  template <class E>
  requires std::is_enum_v<E>
  void AddListener(E modelEvent, const EventListener& listener) {
    _listeners.Add(EventKey::Of(modelEvent), listener, ListenerTable::Duplicates::MoveToEnd);
  }
  template <class E>
  requires std::is_enum_v<E>
  void RemoveListener(E modelEvent, const EventListener& listener) {
    _listeners.Remove(EventKey::Of(modelEvent), listener);
  }
  template <class E>
  requires std::is_enum_v<E>
  void SendEvent(E modelEvent, const std::any& param = {}) const { _listeners.Send(EventKey::Of(modelEvent), param); }
  template <class E>
  requires std::is_enum_v<E>
  bool HasListeners(E modelEvent) const { return _listeners.HasKey(EventKey::Of(modelEvent)); }

  void ClearAllEventListener() { _listeners.Clear(); }
  // Disposing a model only drops its listeners.
  virtual void Dispose() { ClearAllEventListener(); }

 protected:
  const ListenerTable& listeners() const { return _listeners; }

 private:
  ListenerTable _listeners;
};

}  // namespace app
