#include "engine/MemoryInfo.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace engine {

namespace {
// A "<Key>:   1234 kB" line of /proc/self/status, in bytes.
int64_t StatusKilobytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) {
      try {
        // stoll skips the padding and stops at " kB", so "VmRSS:   1234 kB" gives 1234 * 1024 =
        // 1263616.
        return std::stoll(line.substr(key.size() + 1)) * 1024;
      } catch (...) {
        return 0;
      }
    }
  return 0;
}
}  // namespace

int64_t MemoryInfo::residentBytes() { return StatusKilobytes("VmRSS"); }
int64_t MemoryInfo::peakResidentBytes() { return StatusKilobytes("VmHWM"); }

void MemoryInfo::SetGraphicsBytes(int64_t textures, int64_t meshes) {
  S().textureBytes = textures;
  S().meshBytes = meshes;
}

// Only glibc's allocator hands free pages back on request; others keep them.
bool MemoryInfo::ReleaseFreeMemory() {
#if defined(__GLIBC__)
  return malloc_trim(0) != 0;
#else
  return false;
#endif
}

}  // namespace engine
