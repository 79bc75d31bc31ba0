// One runner's body per frame in its steady state: five parts (body, legs,
// arms, head, wings) posed by their animators, driven to the shared state
// and joint-synced in the late update. Reports microseconds per body per
// frame and heap allocations per frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/boot/GameTypes.h"

namespace {

struct BodyRig {
  bench_support::TempDir dir{"body"};
  std::unique_ptr<engine::Engine> eng;
  std::vector<body::VavuvirarudoCombiner*> bodies;
  std::vector<engine::Animator*> animators;

  explicit BodyRig(int count) {
    engine::EngineOptions o;
    o.dataDir = dir.path();
    o.seed = 5;
    o.logToStderr = false;
    eng = std::make_unique<engine::Engine>(o);
    boot::RegisterGameTypes();
    engine::Instantiate(engine::Resources::Load<engine::Template>("Prefabs/Effects/PartFaderActor"));
    auto runnerTpl =
        engine::Template::FromText(R"({"name":"Body","components":[{"type":"VavuvirarudoCombiner"}]})", "bench");
    for (int i = 0; i < count; ++i) {
      auto* c = engine::Instantiate(runnerTpl)->GetComponent<body::VavuvirarudoCombiner>();
      c->transform().SetPosition({static_cast<float>(i) * 2.0f - 4.0f, 0, 0});
      for (const char* p : {"Human_Body", "Cheetah_Legs", "Monkey_Arms", "Rhino_Head", "Eagle_Wings"})
        c->AddPart(std::string("Prefabs/Parts/") + p);
      c->typeAnm = body::BodyAnmType::RUN;
      c->ChangeAnmSpeed(1.5f);
      bodies.push_back(c);
    }
    // Past every fade and cross-fade, with every bone pair found and cached.
    for (int i = 0; i < 120; ++i) eng->Step(1.0f / 60.0f);
    for (auto* c : bodies)
      for (auto& ref : c->arrBodyAnms)
        if (ref && ref->anmPart()) animators.push_back(ref->anmPart());
  }
};

// The body's own per-frame work, without the rest of the engine frame.
void BM_BodyLateUpdate(benchmark::State& state) {
  BodyRig rig(1);
  auto* body = rig.bodies[0];
  const uint64_t before = bench_support::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    body->ChangeAnm();
    for (auto* a : rig.animators) a->Advance(1.0f / 60.0f);
    body->SyncAllJoints();
    ++frames;
  }
  state.counters["parts"] = static_cast<double>(body->transform().childCount());
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_BodyLateUpdate)->Unit(benchmark::kMicrosecond);

// Whole engine frames with five bodies (a race's runners), per body.
void BM_FiveBodiesEngineFrame(benchmark::State& state) {
  BodyRig rig(5);
  const uint64_t before = bench_support::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    rig.eng->Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["us_per_body"] =
      benchmark::Counter(static_cast<double>(frames) * 5, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FiveBodiesEngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
