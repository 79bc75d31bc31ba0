#pragma once
// Counts heap allocations made anywhere in the benchmark binary (the global
// operator new is replaced in AllocCounter.cpp), so benchmarks can report
// allocations per iteration in their steady state.
//
// To find where a steady frame allocates, run with VAVU_BENCH_ALLOC_TRACE=1:
// every allocation made while a benchmark has the trace armed writes its call
// stack to stderr (frames as "binary(+offset)", for addr2line or nm).

#include <cstdint>

namespace bench_support {
uint64_t AllocationCount();

// Arms or disarms the trace (a no-op unless VAVU_BENCH_ALLOC_TRACE is set).
void TraceAllocations(bool armed);

// Arms the trace for its lifetime.
class AllocationTraceScope {
 public:
  AllocationTraceScope() { TraceAllocations(true); }
  ~AllocationTraceScope() { TraceAllocations(false); }
  AllocationTraceScope(const AllocationTraceScope&) = delete;
  AllocationTraceScope& operator=(const AllocationTraceScope&) = delete;
};
}  // namespace bench_support
