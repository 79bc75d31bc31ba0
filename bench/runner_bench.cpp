// One simulated frame of a full race: the game scene with its five runners,
// a level's doors and triggers, steered by the player bot, headless, with the
// settlement screens between races (which allocate) counted in.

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
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    game.engine->Step(1.0f / 60);
    // The bot presses next at each settlement, so races follow one another.
    if (game.manager->levelEnded() && !ended) ++levels;
    ended = game.manager->levelEnded();
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench_support::AllocationCount() - before) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["runners"] = static_cast<double>(game.manager->franks().size());
  state.counters["levels_finished"] = levels;
  state.counters["level"] = game.manager->gameLv();
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
