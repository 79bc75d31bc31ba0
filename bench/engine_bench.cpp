// Engine overhead: the frame loop, template instantiation and the trigger step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Template.h"

using namespace engine;

namespace {

// Hooks with a little work, named by the engine (the friend line), so each
// run of them is one loop with the bodies inlined.
class Counting final : public Behaviour {
  friend engine::FrameHooks;

 public:
  int updates = 0;

 protected:
  void OnUpdate() override { ++updates; }
  void OnLateUpdate() override { updates += 2; }
};

// The same work behind protected overrides, which the engine calls through
// Behaviour's hooks (for a final type the compiler may bind them directly).
class HiddenCounting final : public Behaviour {
 public:
  int updates = 0;

 protected:
  void OnUpdate() override { ++updates; }
  void OnLateUpdate() override { updates += 2; }
};

class Tuned final : public Behaviour {
 public:
  float speed = 0;
  Ref<Transform> target;
  void ReadSettings(Settings& s) override {
    s.Read("speed", speed);
    s.Read("target", target);
  }
};

// An engine in a temporary folder of its own; the folder goes with it.
struct BenchEngine {
  bench_support::TempDir dir{"engine"};
  std::unique_ptr<Engine> engine;
  BenchEngine() {
    EngineOptions o;
    o.dataDir = dir.path();
    o.seed = 7;
    o.logToStderr = false;
    engine = std::make_unique<Engine>(o);
    Registry::RegisterComponent<Tuned>("Tuned");
  }
  Engine* operator->() const { return engine.get(); }
};

template <class B>
void FrameWith10kBehaviours(benchmark::State& state) {
  BenchEngine engine;
  for (int i = 0; i < 100; ++i) {
    auto* o = SceneObject::Create("Group" + std::to_string(i));
    for (int j = 0; j < 100; ++j) o->AddComponent<B>();
  }
  engine->Step(1.0f / 60.0f);
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) engine->Step(1.0f / 60.0f);
  state.counters["allocs_per_frame"] = static_cast<double>(bench_support::AllocationCount() - before) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_FrameWith10kNamedHookBehaviours(benchmark::State& state) {
  FrameWith10kBehaviours<Counting>(state);
  state.SetLabel("10,000 behaviours whose hooks the engine calls by name, one frame");
}
BENCHMARK(BM_FrameWith10kNamedHookBehaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kHiddenHookBehaviours(benchmark::State& state) {
  FrameWith10kBehaviours<HiddenCounting>(state);
  state.SetLabel("10,000 behaviours whose protected hooks are called through Behaviour's, one frame");
}
BENCHMARK(BM_FrameWith10kHiddenHookBehaviours)->Unit(benchmark::kMicrosecond);

void BM_Instantiate200ObjectTemplate(benchmark::State& state) {
  BenchEngine engine;
  std::string children;
  for (int i = 0; i < 199; ++i) {
    if (i) children += ",";
    children += R"({"name": "Part)" + std::to_string(i) +
                R"(", "transform": {"position": [1, 2, 3], "euler": [0, 45, 0]},
                 "components": [{"type": "Tuned", "speed": 3.5, "target": "#Part0"}]})";
  }
  auto tpl = Template::FromText(R"({"name": "Big", "children": [)" + children + "]}", "bench");
  int made = 0;
  for (auto _ : state) {
    SceneObject* o = Instantiate(*tpl);
    benchmark::DoNotOptimize(o);
    state.PauseTiming();
    DestroyImmediate(o);
    engine->Step(0.0f);
    state.ResumeTiming();
    made += 200;
  }
  // Seconds per object (printed with an SI prefix: 1.9u = 1.9 microseconds).
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_TriggerStep50MovingAmong500(benchmark::State& state) {
  BenchEngine engine;
  Random::Seed(3);
  // Triggers spread along a 1 km track, runners moving down it.
  for (int i = 0; i < 500; ++i) {
    auto* t = SceneObject::Create("Trigger");
    t->transform().SetPosition({Random::Range(-4.0f, 4.0f), 0, i * 2.0f});
    auto* b = t->AddComponent<BoxCollider>();
    b->isTrigger = true;
    b->size = {2.2f, 3, 0.5f};
  }
  std::vector<SceneObject*> movers;
  for (int i = 0; i < 50; ++i) {
    auto* m = SceneObject::Create("Mover");
    m->transform().SetPosition({Random::Range(-4.0f, 4.0f), 0, i * 20.0f});
    m->AddComponent<SphereCollider>()->radius = 0.5f;
    movers.push_back(m);
  }
  PhysicsWorld& world = engine->physics();
  world.Step();
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    for (auto* m : movers) m->transform().Translate({0, 0, 0.16f});
    world.Step();
  }
  state.counters["allocs_per_step"] = static_cast<double>(bench_support::AllocationCount() - before) /
                                      static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.SetLabel("one physics step (target < 0.2 ms)");
}
BENCHMARK(BM_TriggerStep50MovingAmong500)->Unit(benchmark::kMicrosecond);

}  // namespace
