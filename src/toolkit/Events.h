#pragma once
// Events of UI objects: a named listener list per event kind, the context a
// handler receives, and the pointer data of input events.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

class UIObject;

// Pointer data of a touch or mouse event, in UI root coordinates.
struct InputEvent {
  float x = 0;
  float y = 0;
  int touchId = 0;
  int button = 0;
};

struct EventContext {
  UIObject* sender = nullptr;     // the object whose listener runs
  UIObject* initiator = nullptr;  // the object the event started at (bubbling)
  std::string type;
  InputEvent* inputEvent = nullptr;
  std::any data;

  void StopPropagation() { _stopped = true; }
  // Asks the root to send the rest of this touch (moves and end) to the sender.
  void CaptureTouch() { _captureTouch = true; }
  bool stopped() const { return _stopped; }
  bool captureRequested() const { return _captureTouch; }
  void ResetForNextListener() { _captureTouch = false; }

 private:
  bool _stopped = false;
  bool _captureTouch = false;
};

using EventCallback = std::function<void(EventContext&)>;

// One kind of event on one object. A handler may add or remove handlers
// (itself included) while it runs: the removed ones are not called any more,
// the added ones from the next dispatch on.
class EventListener {
 public:
  EventListener() = default;
  explicit EventListener(std::string type) : _type(std::move(type)) {}

  const std::string& type() const { return _type; }
  // Returns a handle for Remove.
  int Add(EventCallback callback);
  void Remove(int handle);
  // Replaces every handler with this one.
  int Set(EventCallback callback);
  void Clear();
  bool IsEmpty() const { return _handlers.empty(); }
  int Count() const { return static_cast<int>(_handlers.size()); }
  // Calls the handlers with a fresh context; false when a handler stopped it.
  bool Call(UIObject* sender, std::any data = {});
  void Call(EventContext& context);

 private:
  struct Handler {
    int handle;
    std::shared_ptr<EventCallback> callback;
  };
  std::string _type;
  std::vector<Handler> _handlers;
  int _next = 1;
};

}  // namespace toolkit
