#pragma once
// The process-wide message bus, keyed by MsgType (or any other enumeration;
// values of different enumerations never meet). Main thread only. Unlike a
// model, the bus keeps duplicates: a listener added twice runs twice.

#include <any>

#include "game/app/ListenerTable.h"
#include "game/app/MsgType.h"

namespace app {

class Message {
 public:
  template <class E = MsgType>
  requires std::is_enum_v<E>
  static void Send(E type, const std::any& param = {}) { table().Send(EventKey::Of(type), param); }
  template <class E = MsgType>
  requires std::is_enum_v<E>
  static void AddListener(E type, const EventListener& listener) {
    table().Add(EventKey::Of(type), listener, ListenerTable::Duplicates::Keep);
  }
  template <class E = MsgType>
  requires std::is_enum_v<E>
  static void RemoveListener(E type, const EventListener& listener) { table().Remove(EventKey::Of(type), listener); }
  template <class E = MsgType>
  requires std::is_enum_v<E>
  static size_t ListenerCount(E type) { return table().ListenerCount(EventKey::Of(type)); }
  template <class E = MsgType>
  requires std::is_enum_v<E>
  static bool HasKey(E type) { return table().HasKey(EventKey::Of(type)); }

 private:
  // The session's listeners by key, kept in the engine's context: a new
  // engine starts with none.
  static ListenerTable& table();
};

}  // namespace app
