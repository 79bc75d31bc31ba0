/*
 * Reads real time from an installed source if there is one, else from a steady clock, whose zero
 * Reset() moves to now while dropping the source.
 */
#include "engine/Time.h"

#include <chrono>

namespace engine {

Time::State Time::s;

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_start = Clock::now();
Time::RealtimeSource g_source;
}  // namespace

double Time::realtimeSinceStartup() {
  if (g_source) return g_source();
  return std::chrono::duration<double>(Clock::now() - g_start).count();
}

void Time::SetRealtimeSource(RealtimeSource source) { g_source = std::move(source); }

void Time::Reset() {
  s = State{};
  g_start = Clock::now();
  g_source = nullptr;
}

}  // namespace engine
