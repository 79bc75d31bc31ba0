#pragma once
// Components listed by their type, so that finding every component of a type
// costs the components found, not a walk of the scene with a cast per
// component. Components are kept in one bucket per dynamic type; a lookup for
// a type T goes through the buckets whose type is, or derives from, T. Which
// buckets those are is decided once per pair of types, with one cast on a
// member, the first time both are seen; after that a lookup does no cast
// (when T is a component type) and compares no names.
//
// The engine keeps two indexes: the live one (behaviours while enabled on an
// active object, other components while their object is active) and one of
// every component that is not destroyed. A component leaves by its own slot,
// which is nulled and closed up at the end of the frame, so members keep the
// order in which they joined and a visit may join or leave members safely.

#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"

namespace engine {

class ComponentIndex {
 public:
  // Which index of a component a slot belongs to.
  enum Which : uint8_t { Live = 0, Alive = 1 };

  explicit ComponentIndex(Which which) : _which(which) {}
  ComponentIndex(const ComponentIndex&) = delete;
  ComponentIndex& operator=(const ComponentIndex&) = delete;

  bool Contains(const Component& c) const { return c._indexSlots[_which].slot >= 0; }
  void Join(Component& c);
  void Leave(Component& c);
  // Makes room in c's bucket for `count` members, so members built ahead
  // (hidden, say) join later without growing it.
  void KeepRoom(Component& c, size_t count);
  // The length of c's bucket (holes included); 0 before its type has one.
  size_t BucketLength(const Component& c) const {
    const int b = c._indexSlots[_which].bucket;
    return b < 0 ? 0 : _buckets[static_cast<size_t>(b)].items.size();
  }
  // Closes the holes left by leaving members (the engine calls it at the end
  // of the frame, never during a visit).
  void Compact();

  // Calls `visit(T&)` for every member that is a T, bucket by bucket in the
  // order the buckets appeared, then in joining order. Members that join
  // during the visit are not visited; members that leave are skipped.
  template <class T, class Visit>
  void ForEach(Visit&& visit) {
    const Query& q = QueryFor(TypeNumber<T>(), &Matches<T>);
    for (size_t k = 0; k < q.buckets.size(); ++k) {
      // By index and with the size taken now: a visit may add members.
      const size_t b = static_cast<size_t>(q.buckets[k]);
      const size_t n = _buckets[b].items.size();
      for (size_t i = 0; i < n; ++i)
        if (Component* c = _buckets[b].items[i]) visit(*Cast<T>(c));
    }
  }
  // The first member that is a T, or null.
  template <class T>
  T* First() {
    const Query& q = QueryFor(TypeNumber<T>(), &Matches<T>);
    for (int b : q.buckets)
      for (Component* c : _buckets[static_cast<size_t>(b)].items)
        if (c) return Cast<T>(c);
    return nullptr;
  }
  size_t bucketCount() const { return _buckets.size(); }

 private:
  // c's bucket, found by type the first time.
  int BucketOf(Component& c);
  using MatchFn = bool (*)(const Component*);
  // A small number per looked-up type, fixed for the process, so a lookup
  // finds its query by index rather than by hashing the type's name.
  static int NextTypeNumber();
  template <class T>
  static int TypeNumber() {
    static const int number = NextTypeNumber();
    return number;
  }
  template <class T>
  static bool Matches(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  template <class T>
  static T* Cast(Component* c) {
    // Only buckets of T's own type and its derived types are visited.
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(c);
    else
      return dynamic_cast<T*>(c);
  }

  struct Bucket {
    std::vector<Component*> items;  // holes are null
    size_t holes = 0;
  };
  struct Query {
    MatchFn matches = nullptr;
    std::vector<int> buckets;    // decided: of the type or derived from it
    std::vector<int> undecided;  // empty when first seen; decided once a member shows up
    size_t seen = 0;             // buckets looked at so far
  };
  const Query& QueryFor(int typeNumber, MatchFn matches);
  // A live member of the bucket to decide with, or null.
  Component* Sample(const Bucket& b) const;

  Which _which;
  std::vector<Bucket> _buckets;
  std::unordered_map<std::type_index, int> _bucketOf;
  std::vector<Query> _queries;  // by type number
};

}  // namespace engine
