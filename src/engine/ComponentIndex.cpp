#include "engine/ComponentIndex.h"

#include <algorithm>

namespace engine {

int ComponentIndex::BucketOf(Component& c) {
  Component::IndexSlot& s = c._indexSlots[_which];
  if (s.bucket < 0) {
    // The bucket is found by type once per component; leaving and joining
    // again reuse it.
    auto [it, added] = _bucketOf.try_emplace(std::type_index(typeid(c)), static_cast<int>(_buckets.size()));
    // The number handed to try_emplace was the size before this append, so it is exactly the new
    // bucket's index.
    if (added) _buckets.emplace_back();
    s.bucket = it->second;
  }
  return s.bucket;
}

void ComponentIndex::Join(Component& c) {
  Component::IndexSlot& s = c._indexSlots[_which];
  if (s.slot >= 0) return;
  Bucket& b = _buckets[static_cast<size_t>(BucketOf(c))];
  s.slot = static_cast<int>(b.items.size());
  b.items.push_back(&c);
}

void ComponentIndex::KeepRoom(Component& c, size_t count) {
  std::vector<Component*>& items = _buckets[static_cast<size_t>(BucketOf(c))].items;
  // Asking for at least double keeps repeated small requests from reallocating each time: capacity
  // 8 and count 9 reserve 16.
  if (items.capacity() < count) items.reserve(std::max(count, 2 * items.capacity()));
}

void ComponentIndex::Leave(Component& c) {
  Component::IndexSlot& s = c._indexSlots[_which];
  if (s.slot < 0) return;
  Bucket& b = _buckets[static_cast<size_t>(s.bucket)];
  b.items[static_cast<size_t>(s.slot)] = nullptr;
  ++b.holes;
  s.slot = -1;
}

void ComponentIndex::Compact() {
  for (Bucket& b : _buckets) {
    if (b.holes == 0) continue;
    size_t w = 0;
    for (Component* c : b.items)
      if (c) {
        // The slot must follow the move, or a later Leave would null another member: in [A, null,
        // C], C goes from slot 2 to 1.
        c->_indexSlots[_which].slot = static_cast<int>(w);
        b.items[w++] = c;
      }
    b.items.resize(w);
    b.holes = 0;
  }
}

Component* ComponentIndex::Sample(const Bucket& b) const {
  for (Component* c : b.items)
    if (c) return c;
  return nullptr;
}

int ComponentIndex::NextTypeNumber() {
  static int next = 0;
  return next++;
}

const ComponentIndex::Query& ComponentIndex::QueryFor(int typeNumber, MatchFn matches) {
  if (static_cast<size_t>(typeNumber) >= _queries.size()) _queries.resize(static_cast<size_t>(typeNumber) + 1);
  Query& q = _queries[static_cast<size_t>(typeNumber)];
  q.matches = matches;
  auto decide = [&](int b) {
    Component* sample = Sample(_buckets[static_cast<size_t>(b)]);
    if (!sample) return false;
    if (q.matches(sample)) q.buckets.push_back(b);
    return true;
  };
  if (!q.undecided.empty())
    std::erase_if(q.undecided, [&](int b) {
      if (!decide(b)) return false;
      // Decided late: keep the buckets in the order they appeared.
      std::sort(q.buckets.begin(), q.buckets.end());
      return true;
    });
  for (; q.seen < _buckets.size(); ++q.seen)
    if (!decide(static_cast<int>(q.seen))) q.undecided.push_back(static_cast<int>(q.seen));
  return q;
}

}  // namespace engine
