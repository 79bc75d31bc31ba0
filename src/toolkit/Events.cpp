#include "toolkit/Events.h"

#include <algorithm>
#include <memory>

namespace toolkit {

int EventListener::Add(EventCallback callback) {
  int h = _next++;
  _handlers.push_back({h, std::make_shared<EventCallback>(std::move(callback))});
  return h;
}

void EventListener::Remove(int handle) {
  std::erase_if(_handlers, [handle](const Handler& x) { return x.handle == handle; });
}

int EventListener::Set(EventCallback callback) {
  Clear();
  return Add(std::move(callback));
}

void EventListener::Clear() { _handlers.clear(); }

bool EventListener::Call(UIObject* sender, std::any data) {
  // Nobody listens (the common case for per-frame changes): nothing to build.
  if (_handlers.empty()) return true;
  EventContext ctx;
  ctx.sender = sender;
  ctx.initiator = sender;
  ctx.type = _type;
  ctx.data = std::move(data);
  Call(ctx);
  return !ctx.stopped();
}

void EventListener::Call(EventContext& context) {
  // Handlers removed during the dispatch are skipped; handlers added are not
  // called this time. Handles only grow and the list keeps its order, so the
  // next handler is the first one past the last called, found again after each
  // call: no copy of the list per dispatch.
  const int last = _next - 1;
  int after = 0;
  for (;;) {
    auto it = std::upper_bound(_handlers.begin(), _handlers.end(), after,
                               [](int h, const Handler& x) { return h < x.handle; });
    if (it == _handlers.end() || it->handle > last) return;
    after = it->handle;
    const std::shared_ptr<EventCallback> callback = it->callback;  // alive while it runs, even if removed
    (*callback)(context);
  }
}

}  // namespace toolkit
