// One simulated frame of a full race: the game scene with its five runners,
// a level's doors and triggers, steered by the player bot, headless.

#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/app/GameTypes.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/VavuvirarudoManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_RaceFrame(benchmark::State& state) {
  engine::EngineOptions o;
  o.dataDir = (std::filesystem::temp_directory_path() / "vavu-bench-runner").string();
  o.seed = 11;
  o.logToStderr = false;
  std::filesystem::create_directories(o.dataDir);
  engine::Engine eng(o);
  app::RegisterGameTypes();
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  engine::Prefs::SetInt("LV", static_cast<int>(state.range(0)));
  eng.LoadSceneNow("DezeduzuRedeze");
  auto* m = runner::VavuvirarudoManager::inst();
  if (!m) {
    state.SkipWithError("no level driver in the game scene");
    return;
  }
  engine::SceneObject* bot = engine::SceneObject::Create("Bot");
  bot->AddComponent<runner::AutoPilot>()->pressNext = false;
  const int level = static_cast<int>(state.range(0));
  auto restart = [&] {
    engine::Prefs::SetInt("LV", level);
    m->InitGame();
    for (int i = 0; i < 10; ++i) eng.Step(1.0f / 60);  // tap, start
  };
  restart();
  int frames = 0;
  for (auto _ : state) {
    eng.Step(1.0f / 60);
    if (++frames > 60 * 25 || m->levelEnded()) {
      state.PauseTiming();
      frames = 0;
      restart();
      state.ResumeTiming();
    }
  }
  state.counters["runners"] = static_cast<double>(m->franks().size());
}
BENCHMARK(BM_RaceFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
