/*
 * Draws every value from one Mersenne Twister with a fixed starting seed, so unseeded runs repeat;
 * an empty range returns early without advancing it.
 */
#include "engine/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& gen() {
  static std::mt19937 g(12345u);
  return g;
}
}  // namespace

void Random::Seed(uint32_t seed) { gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes its upper bound, hence the minus one: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  return d(gen());
}

float Random::value() { return Range(0.0f, 1.0f); }
uint32_t Random::NextUInt() { return gen()(); }

}  // namespace engine
