#include "engine/Object.h"

#include <atomic>

namespace engine {

namespace {
// Instance ids are unique in the process, not per engine: assets such as
// textures are made with no engine (the tools) and may be made on a loader's
// thread, so the counter is atomic.
std::atomic<int> nextInstanceId{1};
}  // namespace

Object::Object() : _instanceId(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() { MarkDead(); }

const std::shared_ptr<Lifeline>& Object::lifeline() {
  if (!_lifeline) {
    _lifeline = std::make_shared<Lifeline>();
    _lifeline->target = _dead ? nullptr : this;
  }
  return _lifeline;
}

void Object::MarkDead() {
  _dead = true;
  if (_lifeline) _lifeline->target = nullptr;
}

}  // namespace engine
