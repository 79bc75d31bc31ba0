#include "toolkit/UITimers.h"

#include <algorithm>

#include "engine/Context.h"

namespace toolkit {

UITimers& UITimers::inst() { return engine::Context::Current().Get<UITimers>(); }

void UITimers::Add(float interval, int repeat, TimerKey key, Callback callback, std::any param) {
  for (auto& it : _items)
    if (!it.removed && it.key == key && key.owner) {
      it.interval = interval;
      it.repeat = repeat;
      it.elapsed = 0;
      it.callback = std::move(callback);
      it.param = std::move(param);
      return;
    }
  _items.push_back({std::move(key), interval, repeat, 0.0f, std::move(callback), std::move(param)});
}

void UITimers::CallLater(TimerKey key, Callback callback, std::any param) {
  Add(0.0001f, 1, std::move(key), std::move(callback), std::move(param));
}

bool UITimers::Exists(const TimerKey& key) const {
  for (auto& it : _items)
    if (!it.removed && it.key == key) return true;
  return false;
}

void UITimers::Remove(const TimerKey& key) {
  for (auto& it : _items)
    if (it.key == key) it.removed = true;
}

void UITimers::RemoveAll(const void* owner) {
  for (auto& it : _items)
    if (it.key.owner == owner) it.removed = true;
}

void UITimers::Update(float dt) {
  // Callbacks may add and remove timers; new ones wait for the next update.
  size_t n = _items.size();
  for (size_t i = 0; i < n; ++i) {
    if (_items[i].removed) continue;
    _items[i].elapsed += dt;
    if (_items[i].elapsed < _items[i].interval) continue;
    // The remainder keeps a repeating timer on pace, but more than one interval left over is
    // dropped: at interval 0.5, 0.6 keeps 0.1, while 2.0 fires once and restarts at 0.
    _items[i].elapsed -= _items[i].interval;
    if (_items[i].interval <= 0 || _items[i].elapsed > _items[i].interval) _items[i].elapsed = 0;
    bool last = false;
    if (_items[i].repeat > 0) last = --_items[i].repeat == 0;
    // Copied because the callback may add timers, which can move the list.
    Callback cb = _items[i].callback;
    std::any param = _items[i].param;
    if (last) _items[i].removed = true;
    cb(param);
  }
  std::erase_if(_items, [](const Item& it) { return it.removed; });
}

}  // namespace toolkit
