// Whole frames of a race drawn offscreen at 720 x 1280: logic, animation,
// skinning and drawing with the machine's GL (software GL in CI). Reports the
// median and 99th-percentile frame, and the peak resident memory; start-up
// to a level ready for the tap is measured separately. Writes the last frame
// as race.png in the benchmark's temporary folder, to look at.

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/GlRenderer.h"
#include "game/app/GameTypes.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/VavuvirarudoManager.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

std::string BenchDir() {
  const auto dir = std::filesystem::temp_directory_path() / "vavu-bench-render";
  std::filesystem::create_directories(dir);
  return dir.string();
}

double PeakRssMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.dataDir = BenchDir();
  o.seed = 11;
  o.logToStderr = false;
  return o;
}

// Builds the level and lets the bot tap and start the race.
runner::VavuvirarudoManager* StartRace(engine::Engine& eng, int level) {
  engine::Prefs::SetInt("LV", level);
  if (!eng.LoadSceneNow("DezeduzuRedeze")) return nullptr;
  auto* m = runner::VavuvirarudoManager::inst();
  if (!m) return nullptr;
  m->InitGame();
  // Without the boot scene there is no gaming screen to tap, so the race is
  // started directly; the frames cost what a race costs.
  m->OnGameStart();
  engine::SceneObject::Create("Bot")->AddComponent<runner::AutoPilot>()->pressNext = false;
  return m;
}

void ReportFrames(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_RaceFrameOffscreen(benchmark::State& state) {
  engine::Engine eng(Options());
  app::RegisterGameTypes();
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  engine::BackendOptions bo;
  bo.kind = engine::BackendKind::Offscreen;
  std::string why;
  auto backend = engine::SdlBackend::Create(bo, true, why);
  if (!backend) {
    state.SkipWithError(("no GL for offscreen drawing: " + why).c_str());
    return;
  }
  eng.SetPlatform(backend.get());
  const int level = static_cast<int>(state.range(0));
  auto* m = StartRace(eng, level);
  if (!m) {
    state.SkipWithError("the game scene has no level driver");
    return;
  }
  int frames = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    eng.Step(1.0f / 60);
    backend->Present();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (++frames > 60 * 25 || m->levelEnded()) {
      state.PauseTiming();
      frames = 0;
      m = StartRace(eng, level);
      state.ResumeTiming();
    }
  }
  state.counters["uploads_last_frame"] = backend->renderStats()->textureUploads + backend->renderStats()->meshUploads;
  state.counters["draw_calls"] = backend->renderStats()->drawCalls;
  state.counters["triangles"] = backend->renderStats()->triangles;
  ReportFrames(state, ms);
  // A last frame to look at.
  backend->RequestScreenshot(BenchDir() + "/race.png", engine::Time::frameCount() + 1);
  eng.Step(1.0f / 60);
  backend->Present();
  eng.SetPlatform(nullptr);
}
BENCHMARK(BM_RaceFrameOffscreen)->Arg(1)->Arg(8)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_RaceFrameHeadless(benchmark::State& state) {
  engine::Engine eng(Options());
  app::RegisterGameTypes();
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  auto* m = StartRace(eng, static_cast<int>(state.range(0)));
  if (!m) {
    state.SkipWithError("the game scene has no level driver");
    return;
  }
  std::vector<double> ms;
  int frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    eng.Step(1.0f / 60);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (++frames > 60 * 25 || m->levelEnded()) {
      state.PauseTiming();
      frames = 0;
      m = StartRace(eng, static_cast<int>(state.range(0)));
      state.ResumeTiming();
    }
  }
  ReportFrames(state, ms);
}
BENCHMARK(BM_RaceFrameHeadless)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

// From nothing to a level built and waiting for the tap: engine, types, the
// game scene and the level (the preload screen's fixed wait is not counted).
void BM_StartUpToLevelReady(benchmark::State& state) {
  for (auto _ : state) {
    auto eng = std::make_unique<engine::Engine>(Options());
    app::RegisterGameTypes();
    engine::Prefs::SetInt("LV", 1);
    eng->LoadSceneNow("DezeduzuRedeze");
    if (auto* m = runner::VavuvirarudoManager::inst()) m->InitGame();
    eng->Step(1.0f / 60);
    // Tearing down is not part of the start-up.
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToLevelReady)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
