#include "toolkit/Events.h"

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
  // Handlers removed during the dispatch are skipped; handlers added are not called this time.
  auto snapshot = _handlers;
  for (auto& h : snapshot) {
    bool stillThere = false;
    for (auto& x : _handlers)
      if (x.handle == h.handle) stillThere = true;
    if (!stillThere) continue;
    (*h.callback)(context);
  }
}

}  // namespace toolkit
