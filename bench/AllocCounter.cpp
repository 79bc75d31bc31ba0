#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_traceArmed{false};
// Set while a stack is written, so what the unwinder allocates is not traced.
thread_local bool t_tracing = false;

void TraceOne() {
  if (t_tracing) return;
  t_tracing = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  // Writes straight to the descriptor, without allocating.
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  static const char kEnd[] = "----\n";
  (void)!write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
  t_tracing = false;
}

void Count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_traceArmed.load(std::memory_order_relaxed)) TraceOne();
}
}  // namespace

namespace bench_support {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void TraceAllocations(bool armed) {
  static const bool wanted = std::getenv("VAVU_BENCH_ALLOC_TRACE") != nullptr;
  if (!wanted) return;
  if (armed) {
    // The unwinder loads its library on first use, which allocates: do that now, untraced.
    void* warm[2];
    backtrace(warm, 2);
  }
  g_traceArmed.store(armed, std::memory_order_relaxed);
}
}  // namespace bench_support

void* operator new(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
