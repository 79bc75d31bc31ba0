/*
 * Numbers objects from one process-wide counter and lets each share a single lifeline, made on
 * demand, whose target is nulled when the object dies.
 */
#include "engine/Object.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : _instanceId(g_nextInstanceId++) {}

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
