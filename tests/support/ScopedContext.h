#pragma once
// A context of its own for a test that runs without an engine: current while
// it lives, so every subsystem's state starts fresh with it and goes with it.

#include <memory>

#include "engine/Context.h"

namespace testing_support {

class ScopedContext {
 public:
  ScopedContext() : _previous(engine::Context::current()), _context(std::make_unique<engine::Context>()) {
    engine::Context::SetCurrent(_context.get());
  }
  ~ScopedContext() {
    // The states go while their context is still current, as with an engine.
    _context.reset();
    engine::Context::SetCurrent(_previous);
  }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;

 private:
  engine::Context* _previous;
  std::unique_ptr<engine::Context> _context;
};

}  // namespace testing_support
