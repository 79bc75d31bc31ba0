#pragma once
// Memory figures of the running process for tools: what the operating system
// counts against it (resident set now and at its peak) and what the drawing
// backend holds in graphics memory for the engine's textures and meshes.

#include <cstdint>

#include "engine/Context.h"

namespace engine {

class MemoryInfo {
 public:
  // Bytes; 0 where the system does not tell.
  static int64_t residentBytes();
  static int64_t peakResidentBytes();
  // Bytes of the textures and meshes the drawing backend has uploaded, as of
  // its last frame (0 without a drawing backend).
  static int64_t textureBytes() { return S().textureBytes; }
  static int64_t meshBytes() { return S().meshBytes; }
  static void SetGraphicsBytes(int64_t textures, int64_t meshes);  // by the drawing backend

  // Hands heap memory that is free but still held by the allocator back to the
  // system (the nearest thing to a collection a native process has); true when
  // some was returned.
  static bool ReleaseFreeMemory();

 private:
  // The drawing backend's texture and mesh bytes, in the engine's context.
  struct State {
    int64_t textureBytes = 0;
    int64_t meshBytes = 0;
  };
  static State& S() { return Context::Current().Get<State>(); }
};

}  // namespace engine
