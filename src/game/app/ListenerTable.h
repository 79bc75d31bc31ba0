#pragma once
// The listener table shared by models and the global bus: event keys made of
// an enumeration value and its type, each with an ordered list of listeners
// taking one untyped payload.

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/app/Delegate.h"

namespace app {

// Values of different enumerations never match, even with equal numbers.
struct EventKey {
  std::type_index type;
  int64_t value;

  template <class E>
  requires std::is_enum_v<E>
  static EventKey Of(E e) { return EventKey{std::type_index(typeid(E)), static_cast<int64_t>(e)}; }
  bool operator==(const EventKey&) const = default;
};

struct EventKeyHash {
  size_t operator()(const EventKey& k) const {
    return k.type.hash_code() ^ (std::hash<int64_t>{}(k.value) + 0x9e3779b97f4a7c15ull + (k.type.hash_code() << 6));
  }
};

// A listener gets the payload of a send: an empty std::any stands for null.
using EventListener = Delegate<void(const std::any&)>;

class ListenerTable {
 public:
  // Whether adding a listener that is already there moves it to the end
  // (models) or adds a second occurrence (the global bus).
  enum class Duplicates { MoveToEnd, Keep };

  void Add(const EventKey& key, const EventListener& listener, Duplicates duplicates);
  // Removes the last occurrence; the key goes when its list becomes empty.
  void Remove(const EventKey& key, const EventListener& listener);
  // Calls the listeners registered when the send began, in order. A listener
  // that throws ends the dispatch and the exception reaches the sender.
  void Send(const EventKey& key, const std::any& param) const;
  void Clear() { _table.clear(); }

  bool HasKey(const EventKey& key) const { return _table.count(key) != 0; }
  size_t ListenerCount(const EventKey& key) const;
  size_t KeyCount() const { return _table.size(); }

 private:
  using List = std::vector<EventListener>;
  // Lists are shared with running dispatches, which hold their snapshot
  // through the pointer; a change while a dispatch holds it copies the list
  // first, so snapshots cost nothing unless the table changes mid-dispatch.
  static List& Writable(std::shared_ptr<List>& slot);

  std::unordered_map<EventKey, std::shared_ptr<List>, EventKeyHash> _table;
};

}  // namespace app
