#pragma once
// One headless engine for a whole fuzzing run, on a fresh data folder and the
// project's assets, with log lines kept off the terminal. The folder goes
// when the run ends.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace fuzzing {

struct FuzzWorld {
  std::string dir;
  std::unique_ptr<engine::Engine> engine;
  FuzzWorld() {
    // Memory-backed when the machine has it: the store flushes every write.
    char shm[] = "/dev/shm/vavu-fuzz-XXXXXX";
    char tmp[] = "/tmp/vavu-fuzz-XXXXXX";
    const char* made = ::mkdtemp(shm);
    if (!made) made = ::mkdtemp(tmp);
    dir = made ? made : "";
    engine::EngineOptions o;
    o.dataDir = dir.empty() ? std::string("/tmp") : dir;
    o.logToStderr = false;
    o.seed = 1;
    engine = std::make_unique<engine::Engine>(o);
  }
  ~FuzzWorld() {
    engine.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

inline engine::Engine& SharedEngine() {
  static FuzzWorld world;
  return *world.engine;
}

}  // namespace fuzzing
