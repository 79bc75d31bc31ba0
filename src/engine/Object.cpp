#include "engine/Object.h"

namespace engine {

namespace {
// Instance ids are unique in the process, not per engine: assets such as
// textures are also made with no engine (the tools). Objects are made on the
// main thread only, like the rest of the object model.
int nextInstanceId = 1;
}  // namespace

Object::Object() : _instanceId(nextInstanceId++) {}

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
