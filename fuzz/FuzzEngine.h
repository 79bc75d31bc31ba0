#pragma once
// One headless engine for a whole fuzzing run, on a fresh data folder and the
// project's assets, with log lines kept off the terminal.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace fuzzing {

inline engine::Engine& SharedEngine() {
  static std::unique_ptr<engine::Engine> engine = [] {
    char dir[] = "/tmp/vavu-fuzz-XXXXXX";
    const char* made = ::mkdtemp(dir);
    engine::EngineOptions o;
    o.dataDir = made ? made : "/tmp";
    o.logToStderr = false;
    o.seed = 1;
    return std::make_unique<engine::Engine>(o);
  }();
  return *engine;
}

}  // namespace fuzzing
