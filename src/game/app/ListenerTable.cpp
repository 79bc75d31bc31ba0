/*
 * Keeps an ordered listener list per event key, each behind a shared pointer that Send also holds
 * while it runs. Add and Remove go through Writable before changing a list. No empty list stays
 * stored, so HasKey agrees with a non-zero count.
 */
#include "game/app/ListenerTable.h"

#include <algorithm>

namespace app {

ListenerTable::List& ListenerTable::Writable(std::shared_ptr<List>& slot) {
  if (slot.use_count() > 1) slot = std::make_shared<List>(*slot);
  return *slot;
}

void ListenerTable::Add(const EventKey& key, const EventListener& listener, Duplicates duplicates) {
  // An empty listener could never be called; it is not worth a slot.
  if (listener.empty()) return;
  auto it = _table.find(key);
  if (it == _table.end()) {
    _table.emplace(key, std::make_shared<List>(List{listener}));
    return;
  }
  List& list = Writable(it->second);
  if (duplicates == Duplicates::MoveToEnd) {
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end()) list.erase(found);
  }
  list.push_back(listener);
}

void ListenerTable::Remove(const EventKey& key, const EventListener& listener) {
  auto it = _table.find(key);
  if (it == _table.end()) return;
  const List& current = *it->second;
  auto found = std::find(current.rbegin(), current.rend(), listener);
  if (found == current.rend()) return;
  // Turns the reverse match into a forward index: in A, B, A the last A has distance 3 and index
  // 2. An index is needed because Writable may swap in a copy, where iterators into the old list
  // are useless.
  const auto index = static_cast<size_t>(std::distance(found, current.rend()) - 1);
  List& list = Writable(it->second);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  if (list.empty()) _table.erase(it);
}

void ListenerTable::Send(const EventKey& key, const std::any& param) const {
  auto it = _table.find(key);
  if (it == _table.end()) return;
  // A listener removed during this send is therefore still called by it, and one added must wait
  // for the next send.
  const std::shared_ptr<List> snapshot = it->second;
  for (const EventListener& listener : *snapshot) listener(param);
}

size_t ListenerTable::ListenerCount(const EventKey& key) const {
  auto it = _table.find(key);
  return it == _table.end() ? 0 : it->second->size();
}

}  // namespace app
