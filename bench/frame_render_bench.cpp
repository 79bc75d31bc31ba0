// Whole frames of a race drawn offscreen at 720 x 1280: logic, animation,
// skinning and drawing with the machine's GL (software GL in CI). Reports the
// median and 99th-percentile frame, the main thread's CPU time, heap
// allocations, draws and triangles per frame, and the peak resident memory; start-up to a
// level ready for the tap is measured separately. With VAVU_BENCH_SHOT=<file.png> the last frame is written there,
// to look at. Every run boots its own engine in its own temporary folder.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/Backend.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/GlRenderer.h"
#include "game/boot/GameTypes.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/VavuvirarudoManager.h"

namespace {

double PeakRssMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

engine::EngineOptions Options(const bench_support::TempDir& dir) {
  engine::EngineOptions o;
  o.dataDir = dir.path();
  o.seed = 11;
  o.logToStderr = std::getenv("VAVU_BENCH_LOG") != nullptr;
  return o;
}

// Boots the game as the executable does (the preload screen builds the level)
// and leaves the bot to play race after race.
runner::VavuvirarudoManager* Boot(engine::Engine& eng, int level, const std::function<void()>& frame) {
  engine::Prefs::SetInt("LV", level);
  if (!eng.LoadSceneNow("Preload")) return nullptr;
  for (int i = 0; i < 600 && !(runner::VavuvirarudoManager::inst() && runner::VavuvirarudoManager::inst()->players());
       ++i)
    frame();
  auto* m = runner::VavuvirarudoManager::inst();
  if (!m) return nullptr;
  engine::SceneObject* bot = engine::SceneObject::Create("Bot");
  engine::Scenes::KeepAlive(*bot);
  bot->AddComponent<runner::AutoPilot>();
  for (int i = 0; i < 600 && !m->raceStarted(); ++i) frame();
  return m->raceStarted() ? m : nullptr;
}

// Plays the race under way to its end, untimed, and sees that the level after
// it is the same one again: the timed frames are then those of a level the
// process has drawn before (the driver's shader variants built, lists grown to
// the level's size), as every race after a player's first.
bool PlayOneRaceUntimed(int level, const std::function<void()>& frame) {
  for (int i = 0; i < 20000; ++i) {
    auto* m = runner::VavuvirarudoManager::inst();
    if (m && m->levelEnded()) {
      engine::Prefs::SetInt("LV", level);
      return true;
    }
    frame();
  }
  return false;
}

// What the timed frames add up to.
struct RaceFrames {
  std::vector<double> ms;
  // CPU time of the calling thread only (what no raster thread shares), over
  // the timed frames and the loop's own bookkeeping between them.
  double mainCpuMs = 0;
  uint64_t allocations = 0;
  int64_t draws = 0;
  int64_t triangles = 0;      // sent to the vertex stage, before back faces are culled
  int64_t newDrawStates = 0;  // drawn with for the first time: the driver builds code for each
  bool stuck = false;
};

void Report(benchmark::State& state, RaceFrames& r) {
  if (r.ms.empty()) return;
  std::sort(r.ms.begin(), r.ms.end());
  const double frames = static_cast<double>(r.ms.size());
  state.counters["median_ms"] = r.ms[r.ms.size() / 2];
  state.counters["p99_ms"] = r.ms[std::min(r.ms.size() - 1, r.ms.size() * 99 / 100)];
  state.counters["main_cpu_ms"] = r.mainCpuMs / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(r.allocations) / frames;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// The most frames the settlement screens between two races may take; a game
// that does not come back to a race within them is reported, not waited for.
constexpr int kMaxFramesBetweenRaces = 3000;

// Times one frame per iteration, the frame window alone (manual time: the
// bookkeeping around it and the screens between races are not in the figure).
// Only frames of a race in progress are timed
// (with their heap allocations and, when drawn, their draws and triangles);
// the settlement screens between races run untimed.
// `level`, when not 0, is kept as the level to play next while the screens
// between races run, so every race timed is of that level.
template <class Frame, class Stats>
RaceFrames TimeRaceFrames(benchmark::State& state, Frame& frame, Stats stats, int level) {
  RaceFrames r;
  r.ms.reserve(static_cast<size_t>(state.max_iterations));
  // The main thread's CPU time is read around the whole loop and around the
  // untimed frames between races, never around a timed frame: each read is a
  // system call here, as long as a fifth of a headless frame.
  double betweenCpuMs = 0;
  const double loopCpu0 = ThreadCpuMs();
  for (auto _ : state) {
    int between = 0;
    for (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
         !m || !m->raceStarted() || m->levelEnded(); m = runner::VavuvirarudoManager::inst()) {
      if (++between > kMaxFramesBetweenRaces) {
        r.stuck = true;
        break;
      }
      state.PauseTiming();
      const double cpu0 = ThreadCpuMs();
      if (level) engine::Prefs::SetInt("LV", level);
      frame();
      betweenCpuMs += ThreadCpuMs() - cpu0;
      state.ResumeTiming();
    }
    if (r.stuck) break;
    const uint64_t allocs = bench_support::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    {
      bench_support::AllocationTraceScope trace;
      frame();
    }
    const auto t1 = std::chrono::steady_clock::now();
    r.allocations += bench_support::AllocationCount() - allocs;
    const engine::RenderStats drawn = stats();
    r.draws += drawn.drawCalls;
    r.triangles += drawn.triangles;
    r.newDrawStates += drawn.newDrawStates;
    const std::chrono::duration<double> window = t1 - t0;
    state.SetIterationTime(window.count());
    r.ms.push_back(window.count() * 1e3);
  }
  r.mainCpuMs = ThreadCpuMs() - loopCpu0 - betweenCpuMs;
  if (r.stuck) state.SkipWithError("the game did not come back to a race");
  return r;
}

void BM_RaceFrameOffscreen(benchmark::State& state) {
  bench_support::TempDir dir("render");
  engine::Engine eng(Options(dir));
  boot::RegisterGameTypes();
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  engine::BackendOptions bo;
  bo.kind = engine::BackendKind::Offscreen;
  bo.samples = static_cast<int>(state.range(1));
  std::string why;
  auto backend = engine::SdlBackend::Create(bo, true, &why);
  if (!backend) {
    state.SkipWithError(("no GL for offscreen drawing: " + why).c_str());
    return;
  }
  eng.SetPlatform(backend.get());
  auto frame = [&] {
    eng.Step(1.0f / 60);
    backend->Present();
  };
  const int level = static_cast<int>(state.range(0));
  const bool again = state.range(2) != 0;
  if (!Boot(eng, level, frame) || (again && !PlayOneRaceUntimed(level, frame))) {
    state.SkipWithError("the game did not reach a race");
    eng.SetPlatform(nullptr);
    return;
  }
  RaceFrames r = TimeRaceFrames(
      state, frame, [&] { return *backend->renderStats(); }, again ? level : 0);
  if (!r.ms.empty()) {
    state.counters["draws_per_frame"] = static_cast<double>(r.draws) / static_cast<double>(r.ms.size());
    state.counters["triangles_per_frame"] = static_cast<double>(r.triangles) / static_cast<double>(r.ms.size());
    state.counters["triangles"] = backend->renderStats()->triangles;  // of the last frame
    state.counters["new_draw_states"] = static_cast<double>(r.newDrawStates);
    state.counters["uploads_last_frame"] = backend->renderStats()->textureUploads + backend->renderStats()->meshUploads;
  }
  Report(state, r);
  // A last frame to look at, where VAVU_BENCH_SHOT names a file for it.
  if (const char* shot = std::getenv("VAVU_BENCH_SHOT")) {
    backend->RequestScreenshot(shot, engine::Time::frameCount() + 1);
    frame();
  }
  eng.SetPlatform(nullptr);
}
// Level; samples per pixel: 0 as the game picks (none on software GL), 4 to see
// what multisampling costs; 1 to time the level's second race, after one played
// untimed (the steady state), 0 for its first, as a new player meets it.
BENCHMARK(BM_RaceFrameOffscreen)
    ->Args({1, 0, 0})
    ->Args({8, 0, 0})
    ->Args({1, 0, 1})
    ->Args({8, 0, 1})
    ->Args({1, 4, 0})
    ->Iterations(900)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// On the headless backend, as `--headless` runs: everything but drawing.
void BM_RaceFrameHeadless(benchmark::State& state) {
  bench_support::TempDir dir("headless");
  engine::Engine eng(Options(dir));
  boot::RegisterGameTypes();
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  engine::BackendOptions bo;
  bo.kind = engine::BackendKind::Headless;
  std::unique_ptr<engine::Backend> backend = engine::CreateBackend(bo);
  eng.SetPlatform(backend.get());
  auto frame = [&] {
    eng.Step(1.0f / 60);
    backend->Present();
  };
  const int level = static_cast<int>(state.range(0));
  const bool again = state.range(1) != 0;
  if (!Boot(eng, level, frame) || (again && !PlayOneRaceUntimed(level, frame))) {
    state.SkipWithError("the game did not reach a race");
    eng.SetPlatform(nullptr);
    return;
  }
  RaceFrames r = TimeRaceFrames(
      state, frame, [] { return engine::RenderStats{}; }, again ? level : 0);
  Report(state, r);
  eng.SetPlatform(nullptr);
}
// Level; 1 to time its second race, after one played untimed, 0 for its first.
// Level 41's track is the longest the tests build: against level 1 it shows
// how the frame grows with the track.
BENCHMARK(BM_RaceFrameHeadless)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({41, 1})
    ->Iterations(900)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// From nothing to a level built and waiting for the tap, as the executable
// boots: engine, types, the preload screen, the game scene and the level. The
// preload screen's fixed one-second wait is stepped through on the manual
// clock, so it costs only the frames it takes, not the second.
void BM_StartUpToLevelReady(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::TempDir dir("startup");
    auto eng = std::make_unique<engine::Engine>(Options(dir));
    boot::RegisterGameTypes();
    engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
    engine::Prefs::SetInt("LV", 1);
    eng->LoadSceneNow("Preload");
    int frames = 0;
    while (frames < 600 && !(runner::VavuvirarudoManager::inst() && runner::VavuvirarudoManager::inst()->players())) {
      eng->Step(1.0f / 60);
      ++frames;
    }
    state.counters["frames_to_ready"] = frames;
    // Tearing down is not part of the start-up.
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToLevelReady)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
