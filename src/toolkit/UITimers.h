#pragma once
// Delayed and repeating callbacks of the UI, on the unscaled frame clock (the
// UI keeps its pace when the game is slowed or paused). A callback is keyed by
// (owner, slot): adding the same key again replaces its schedule, and the key
// is what Exists and Remove compare.

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace toolkit {

struct TimerKey {
  const void* owner = nullptr;
  std::string slot;
  friend bool operator==(const TimerKey&, const TimerKey&) = default;
};

class UITimers {
 public:
  using Callback = std::function<void(const std::any& param)>;
  static UITimers& inst();

  // `repeat` 0 = for ever. The first call comes `interval` seconds from now.
  void Add(float interval, int repeat, TimerKey key, Callback callback, std::any param = {});
  // Once, at the next UI update.
  void CallLater(TimerKey key, Callback callback, std::any param = {});
  bool Exists(const TimerKey& key) const;
  void Remove(const TimerKey& key);
  // Removes every timer of an owner (on disposal).
  void RemoveAll(const void* owner);
  int count() const { return static_cast<int>(_items.size()); }

  // Runs due callbacks for `dt` seconds (called by the root each frame).
  void Update(float dt);

 private:
  struct Item {
    TimerKey key;
    float interval;
    int repeat;
    float elapsed;
    Callback callback;
    std::any param;
    bool removed = false;
  };
  std::vector<Item> _items;
};

}  // namespace toolkit
