#pragma once
// Set-like add and remove on lists that must hold no duplicates.

#include <algorithm>
#include <vector>

namespace app {

struct VelListExtend {
  // Appends unless an equal element is already there.
  template <class T, class U>
  static void AddSole(std::vector<T>& list, U&& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::forward<U>(value));
  }
  // Removes the first equal element, if any.
  template <class T, class U>
  static void RemoveSole(std::vector<T>& list, const U& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
  }
};

}  // namespace app
