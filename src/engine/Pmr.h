#pragma once
// Pooled containers where the standard library has memory resources, and the
// same names over the heap where it has none (libc++ 14, the browser build's):
// engine::pmr::unordered_map, unsynchronized_pool_resource and
// monotonic_buffer_resource, made and used as std::pmr's are.

#include <cstddef>
#include <functional>
#include <unordered_map>

#if __has_include(<memory_resource>)
#include <memory_resource>

namespace engine::pmr {
using std::pmr::memory_resource;
using std::pmr::monotonic_buffer_resource;
using std::pmr::unsynchronized_pool_resource;
template <class Key, class Value, class Hash = std::hash<Key>>
using unordered_map = std::pmr::unordered_map<Key, Value, Hash>;
}  // namespace engine::pmr

#else

namespace engine::pmr {
struct memory_resource {};
struct monotonic_buffer_resource : memory_resource {
  explicit monotonic_buffer_resource(std::size_t) {}
};
struct unsynchronized_pool_resource : memory_resource {
  unsynchronized_pool_resource() = default;
  explicit unsynchronized_pool_resource(memory_resource*) {}
};
template <class Key, class Value, class Hash = std::hash<Key>>
class unordered_map : public std::unordered_map<Key, Value, Hash> {
 public:
  explicit unordered_map(memory_resource*) {}
  unordered_map(std::size_t buckets, memory_resource*) : std::unordered_map<Key, Value, Hash>(buckets) {}
};
}  // namespace engine::pmr

#endif
