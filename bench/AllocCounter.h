#pragma once
// Counts heap allocations made anywhere in the benchmark binary (the global
// operator new is replaced in AllocCounter.cpp), so benchmarks can report
// allocations per iteration in their steady state.

#include <cstdint>

namespace bench_support {
uint64_t AllocationCount();
}  // namespace bench_support
