#pragma once
// The process-wide random source; tests and benchmarks seed it.

#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint32_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static uint32_t NextUInt();
};

}  // namespace engine
