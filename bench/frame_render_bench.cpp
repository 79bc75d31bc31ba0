// Whole frames of a race drawn offscreen at 720 x 1280: logic, animation,
// skinning and drawing with the machine's GL (software GL in CI). Reports the
// median and 99th-percentile frame, and the peak resident memory; start-up
// to a level ready for the tap is measured separately. Writes the last frame
// as race.png in the benchmark's temporary folder, to look at.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/GlRenderer.h"
#include "game/boot/GameTypes.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/VavuvirarudoManager.h"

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
  return m;
}

void ReportFrames(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// Times one frame per iteration. Only frames of a race in progress are timed;
// the settlement screens between races run untimed.
template <class Frame>
std::vector<double> TimeRaceFrames(benchmark::State& state, runner::VavuvirarudoManager* m, Frame& frame) {
  std::vector<double> ms;
  for (auto _ : state) {
    while (!m->raceStarted() || m->levelEnded()) {
      state.PauseTiming();
      frame();
      m = runner::VavuvirarudoManager::inst();
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return ms;
}

void BM_RaceFrameOffscreen(benchmark::State& state) {
  engine::Engine eng(Options());
  boot::RegisterGameTypes();
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  engine::BackendOptions bo;
  bo.kind = engine::BackendKind::Offscreen;
  bo.samples = static_cast<int>(state.range(1));
  std::string why;
  auto backend = engine::SdlBackend::Create(bo, true, why);
  if (!backend) {
    state.SkipWithError(("no GL for offscreen drawing: " + why).c_str());
    return;
  }
  eng.SetPlatform(backend.get());
  auto frame = [&] {
    eng.Step(1.0f / 60);
    backend->Present();
  };
  auto* m = Boot(eng, static_cast<int>(state.range(0)), frame);
  if (!m) {
    state.SkipWithError("the game did not reach a race");
    return;
  }
  std::vector<double> ms = TimeRaceFrames(state, m, frame);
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
// Level, then samples per pixel: 0 as the game picks (none on software GL), 4 to see what multisampling costs.
BENCHMARK(BM_RaceFrameOffscreen)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 4})
    ->Iterations(900)
    ->Unit(benchmark::kMillisecond);

void BM_RaceFrameHeadless(benchmark::State& state) {
  engine::Engine eng(Options());
  boot::RegisterGameTypes();
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  auto frame = [&] { eng.Step(1.0f / 60); };
  auto* m = Boot(eng, static_cast<int>(state.range(0)), frame);
  if (!m) {
    state.SkipWithError("the game did not reach a race");
    return;
  }
  std::vector<double> ms = TimeRaceFrames(state, m, frame);
  ReportFrames(state, ms);
}
BENCHMARK(BM_RaceFrameHeadless)->Arg(1)->Iterations(900)->Unit(benchmark::kMillisecond);

// From nothing to a level built and waiting for the tap, as the executable
// boots: engine, types, the preload screen, the game scene and the level. The
// preload screen's fixed one-second wait is stepped through on the manual
// clock, so it costs only the frames it takes, not the second.
void BM_StartUpToLevelReady(benchmark::State& state) {
  for (auto _ : state) {
    auto eng = std::make_unique<engine::Engine>(Options());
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
// One start per process: the UI layer keeps its loaded packages for the life of the process.
BENCHMARK(BM_StartUpToLevelReady)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
