// The ad tick and scene decisions with a large configuration: 200 units in
// 40 groups and 12 scenes, every unit loaded (so the decisions walk real
// candidates), on a headless engine and the manual ad clock.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "game/ads/ADTrader.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdReqCenter.h"
#include "game/ads/SimAdNetwork.h"
#include "game/app/MainThreadDispatcher.h"

namespace {

// Builds the configuration as JSON text. Each d[...] starts as null and the first push_back makes
// it an array. Groups name units and scenes name groups by code, so the naming schemes must stay
// in step.
std::string BigDoc() {
  nlohmann::json d;
  for (int u = 0; u < 200; ++u)
    d["units"].push_back(
        {{"code", "u" + std::to_string(u)}, {"platform", "admob"}, {"format", "interstitial"}, {"weight", u % 17}});
  for (int g = 0; g < 40; ++g) {
    nlohmann::json units;
    // Group g takes units 5g to 5g + 4: g0 has u0 to u4 and g39 ends at u199, so every unit is in
    // exactly one group.
    for (int k = 0; k < 5; ++k) units.push_back({{"unit", "u" + std::to_string(g * 5 + k)}});
    d["groups"].push_back({{"code", "g" + std::to_string(g)}, {"cooldown", 10 + g % 3}, {"units", units}});
  }
  for (int s = 0; s < 12; ++s) {
    nlohmann::json groups;
    // Neighbouring scenes share one group: s0 has g0 to g3, s1 has g3 to g6. The last, s11, ends
    // at g36, so the modulo does not wrap with these counts.
    for (int k = 0; k < 4; ++k) groups.push_back({{"group", "g" + std::to_string((s * 3 + k) % 40)}, {"policy", 1}});
    d["scenes"].push_back({{"code", "s" + std::to_string(s)}, {"groups", groups}});
  }
  return d.dump();
}

// A deployed layer with every unit loaded and the clock far past every cool-down.
struct AdWorld {
  // Declared before the engine, which takes its path: the folder is made first and removed after
  // the engine is gone.
  bench_support::TempDir dir{"ads"};
  engine::Engine engine{engine::EngineOptions{.assetsDir = "", .dataDir = dir.path(), .seed = 0, .logToStderr = false}};
  AdWorld() {
    Ad::ADUtilInitArgs a;
    a.mainThread = [](std::function<void()> f) { app::MainThreadDispatcher::Shared().Enqueue(std::move(f)); };
    a.collect = Ad::ADExternalHandleDef::calleeCollectAD(
        [](const std::string&, const std::string&, const std::string&, const std::string&, double, int64_t, int64_t,
           int64_t, const std::string&, const std::string&, int32_t, int32_t, double) {});
    Ad::ADUtil::Init(a);
    Ad::SimAdSettings s;
    s.failRate = 0;
    s.loadDelaySec = 1;
    s.waitEachTick = true;
    Ad::SimAdNetwork::Enable(s);
    Ad::ADTrader::inst()->Deploy(BigDoc());
    for (auto& [code, unit] : Ad::ADUnitBase::units()) unit->Request(false, -1);
    for (float t = 1; t < 400; t += 1) {
      Ad::ADUtil::OnUpdate(t);
      app::MainThreadDispatcher::Shared().Drain();
    }
    // The loop's last tick is at 399, so this jump of 601 dwarfs the cool-downs of 10 to 12 in the
    // document. The tick benchmarks carry on from 1000, so their time never runs backwards.
    Ad::ADUtil::OnUpdate(1000);
  }
  ~AdWorld() { Ad::SimAdNetwork::Disable(); }
};

void BM_AdTickIdle(benchmark::State& state) {
  AdWorld w;
  float t = 1000;
  for (auto _ : state) Ad::ADUtil::OnUpdate(t += 0.016f);
}
BENCHMARK(BM_AdTickIdle);

// The mediation core's own tick, with the simulated network switched off after loading.
void BM_AdTickIdleCore(benchmark::State& state) {
  AdWorld w;
  // Must follow the loading in AdWorld, which needs the network. The destructor of w calls Disable
  // again, so it has to bear a second call.
  Ad::SimAdNetwork::Disable();
  float t = 1000;
  for (auto _ : state) Ad::ADUtil::OnUpdate(t += 0.016f);
}
BENCHMARK(BM_AdTickIdleCore);

void BM_AdReqCenterProcessIdle(benchmark::State& state) {
  AdWorld w;
  for (auto _ : state) Ad::AdReqCenter::inst()->Process();
}
BENCHMARK(BM_AdReqCenterProcessIdle);

void BM_AdSceneLoadDecision(benchmark::State& state) {
  AdWorld w;
  int s = 0;
  // Cycles through s0 to s11 while the ad clock stands at 1000; building the code string is part
  // of the timed work.
  for (auto _ : state) Ad::ADTrader::inst()->Load("s" + std::to_string(s++ % 12));
}
BENCHMARK(BM_AdSceneLoadDecision);

void BM_AdSceneShowDecision(benchmark::State& state) {
  AdWorld w;
  int s = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Ad::ADTrader::inst()->IsAvaiable("s" + std::to_string(s++ % 12)));
}
BENCHMARK(BM_AdSceneShowDecision);

}  // namespace
