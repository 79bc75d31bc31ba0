// Frame services: the timer scheduler, the message bus and the typed save file.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "game/app/Message.h"
#include "game/app/TimeManager.h"
#include "game/persistence/PrefsManager.h"

namespace {

// A context of its own while it lives, as a new engine would give: fresh
// timer and listener tables, gone at the end.
class OwnContext {
 public:
  OwnContext() : _context(std::make_unique<engine::Context>()) { engine::Context::SetCurrent(_context.get()); }
  ~OwnContext() {
    _context.reset();
    engine::Context::SetCurrent(nullptr);
  }

 private:
  std::unique_ptr<engine::Context> _context;
};

struct Sink {
  int calls = 0;
  void Tick() { ++calls; }
  void On(const std::any&) { ++calls; }
};

void BM_TimeManagerUpdate10kTimers(benchmark::State& state) {
  OwnContext context;
  Sink sink;
  // Intervals from 0.5 s to 10 s: at 60 frames per second a few dozen fire each frame.
  for (int i = 0; i < 10000; ++i)
    app::TimeManager::Add(0.5f + static_cast<float>(i % 20) * 0.5f, {&sink, &Sink::Tick}, 0, &sink);
  for (auto _ : state) app::TimeManager::Update(1.0f / 60.0f);
  benchmark::DoNotOptimize(sink.calls);
  state.counters["fired_per_update"] =
      benchmark::Counter(static_cast<double>(sink.calls) / static_cast<double>(state.iterations()));
  state.SetLabel("10,000 endless timers, one update (target < 0.3 ms)");
}
BENCHMARK(BM_TimeManagerUpdate10kTimers)->Unit(benchmark::kMicrosecond);

void BM_TimeManagerUpdate10kTimersAllFiring(benchmark::State& state) {
  OwnContext context;
  Sink sink;
  for (int i = 0; i < 10000; ++i) app::TimeManager::Add(0.001f, {&sink, &Sink::Tick}, 0, &sink);
  for (auto _ : state) app::TimeManager::Update(1.0f / 60.0f);
  benchmark::DoNotOptimize(sink.calls);
  state.SetLabel("worst case: every timer fires every update");
}
BENCHMARK(BM_TimeManagerUpdate10kTimersAllFiring)->Unit(benchmark::kMicrosecond);

void BM_MessageSendTo100Listeners(benchmark::State& state) {
  OwnContext context;
  std::vector<Sink> sinks(100);
  for (Sink& s : sinks) app::Message::AddListener(app::MsgType::FRANK_FINAL, {&s, &Sink::On});
  for (auto _ : state) app::Message::Send(app::MsgType::FRANK_FINAL);
  benchmark::DoNotOptimize(sinks.front().calls);
}
BENCHMARK(BM_MessageSendTo100Listeners)->Unit(benchmark::kMicrosecond);

void BM_PrefsManagerSetIntAutoSave(benchmark::State& state) {
  bench_support::TempDir dir("frame");
  engine::EngineOptions o;
  o.dataDir = dir.path();
  o.logToStderr = false;
  auto engine = std::make_unique<engine::Engine>(o);
  auto& prefs = persistence::PrefsManager::inst();
  prefs.Initialize(true, "bench_save.json");
  // Tens of keys, as the store is meant for.
  for (int i = 0; i < 30; ++i) prefs.SetInt("key" + std::to_string(i), i);
  int32_t v = 0;
  for (auto _ : state) prefs.SetInt("key7", ++v);
  state.SetLabel("30 keys, each set rewrites the file");
  engine.reset();
}
BENCHMARK(BM_PrefsManagerSetIntAutoSave)->Unit(benchmark::kMicrosecond);

}  // namespace
