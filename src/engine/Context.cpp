#include "engine/Context.h"

namespace engine {

Context::~Context() {
  // Newest first, and each slot is cleared before its state goes, so a
  // destructor that reaches another state finds either a live one or makes a
  // fresh one that is destroyed in turn.
  while (!_order.empty()) {
    const size_t id = _order.back();
    _order.pop_back();
    Slot slot = _slots[id];
    _slots[id] = {};
    if (slot.state) slot.destroy(slot.state);
  }
}

void* Context::Make(size_t id, void* (*make)(), void (*destroy)(void*)) {
  // A state's constructor may reach other states (and grow the table), so
  // the slot is found again after it.
  void* state = make();
  if (id >= _slots.size()) _slots.resize(id + 1);
  _slots[id] = {state, destroy};
  _order.push_back(id);
  return state;
}

}  // namespace engine
