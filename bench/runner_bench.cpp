// One simulated frame of a full race: the game scene with its five runners,
// a level's doors and triggers, steered by the player bot, headless, with the
// settlement screens between races (which allocate) counted in. The
// allocations are also reported apart: of the frames within a race, and of
// the others (a race's last frame, settlement, the next level's start).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/boot/GameTypes.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/VavuvirarudoManager.h"

namespace {

// A game booted for one run: its own engine in its own temporary folder, so
// runs follow one another in one process in any order.
struct Game {
  bench_support::TempDir dir{"runner"};
  std::unique_ptr<engine::Engine> engine;
  runner::VavuvirarudoManager* manager = nullptr;

  Game() {
    engine::EngineOptions o;
    o.dataDir = dir.path();
    o.seed = 11;
    o.logToStderr = std::getenv("VAVU_BENCH_LOG") != nullptr;
    engine = std::make_unique<engine::Engine>(o);
    boot::RegisterGameTypes();
    engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
    engine::Prefs::SetInt("LV", 1);
    // Boot as the game does: the preload screen loads the game scene and builds the level.
    engine->LoadSceneNow("Preload");
    for (int i = 0; i < 600 && !(runner::VavuvirarudoManager::inst() && runner::VavuvirarudoManager::inst()->players());
         ++i)
      engine->Step(1.0f / 60);
    manager = runner::VavuvirarudoManager::inst();
    if (!manager || !manager->players()) return;
    engine::SceneObject* bot = engine::SceneObject::Create("Bot");
    engine::Scenes::KeepAlive(*bot);
    bot->AddComponent<runner::AutoPilot>();
    for (int i = 0; i < 30; ++i) engine->Step(1.0f / 60);  // tap, start
  }
};

void BM_RaceFrame(benchmark::State& state) {
  Game game;
  if (!game.manager || !runner::VavuvirarudoManager::inst()) {
    state.SkipWithError("the game scene did not build a level");
    return;
  }
  int levels = 0;
  bool ended = false;
  // Allocations of frames within a race (it runs before and after the frame)
  // and of the others (the finish, settlement and the next level's start),
  // counted apart: only the race's should be none.
  uint64_t raceAllocs = 0, otherAllocs = 0;
  int64_t raceFrames = 0, otherFrames = 0;
  auto racing = [] {
    runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
    return m && m->raceStarted() && !m->levelEnded();
  };
  for (auto _ : state) {
    const bool wasRacing = racing();
    const uint64_t before = bench_support::AllocationCount();
    if (wasRacing) {
      bench_support::AllocationTraceScope trace;
      game.engine->Step(1.0f / 60);
    } else {
      game.engine->Step(1.0f / 60);
    }
    const bool within = wasRacing && racing();
    (within ? raceAllocs : otherAllocs) += bench_support::AllocationCount() - before;
    ++(within ? raceFrames : otherFrames);
    // The bot presses next at each settlement, so races follow one another.
    runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
    if (m && m->levelEnded() && !ended) ++levels;
    ended = m && m->levelEnded();
  }
  auto per = [](uint64_t n, int64_t frames) {
    return static_cast<double>(n) / static_cast<double>(std::max<int64_t>(1, frames));
  };
  state.counters["allocs_per_frame"] = per(raceAllocs + otherAllocs, raceFrames + otherFrames);
  state.counters["race_allocs_per_frame"] = per(raceAllocs, raceFrames);
  state.counters["between_allocs_per_frame"] = per(otherAllocs, otherFrames);
  state.counters["race_frames"] = static_cast<double>(raceFrames);
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst()) {
    state.counters["runners"] = static_cast<double>(m->franks().size());
    state.counters["level"] = m->gameLv();
  }
  state.counters["levels_finished"] = levels;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
