// Sleeping regions: hooks and triggers rest away from every watcher and carry
// on in their old places when one comes near.

#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Sleep.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

std::vector<std::string>* g_events = nullptr;

class Recorder final : public Behaviour {
 public:
  std::string id;
  int enters = 0;
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnTriggerEnter(Collider&) override { ++enters; }

 private:
  void Note(const char* what) {
    if (g_events) g_events->push_back(id + ":" + what);
  }
};

class SleepTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events;
  }
  void TearDown() override {
    g_events = nullptr;
    EngineTest::TearDown();
  }
  Recorder* Make(const char* id, Transform* parent = nullptr, Vector3 at = Vector3(0)) {
    auto* o = SceneObject::Create(id, parent);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<Recorder>();
    r->id = id;
    return r;
  }
  // A region over z in [0, 10], and a watcher standing at `z`.
  SleepRegion* MakeRegion() {
    auto* region = SceneObject::Create("Region")->AddComponent<SleepRegion>();
    region->SetWakeBox({-INFINITY, -INFINITY, 0}, {INFINITY, INFINITY, 10});
    return region;
  }
  SceneObject* MakeWatcher(float z) {
    auto* w = SceneObject::Create("Watcher");
    w->transform().SetPosition({0, 0, z});
    w->AddComponent<SleepWatcher>();
    return w;
  }
  std::vector<std::string> Frame() {
    events.clear();
    Step();
    return events;
  }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(SleepTest, RegionRestsAwayFromWatchersAndWakesInItsOldPlace) {
  SleepRegion* region = MakeRegion();
  Make("a");
  Recorder* inside = Make("r", &region->transform());
  Make("b");
  // No watcher yet: every region is awake.
  Step();
  EXPECT_EQ(Frame(), (Events{"a:update", "r:update", "b:update", "a:late", "r:late", "b:late"}));

  SceneObject* watcher = MakeWatcher(50);
  EXPECT_EQ(Frame(), (Events{"a:update", "b:update", "a:late", "b:late"}));
  EXPECT_TRUE(region->sleeping());
  EXPECT_TRUE(inside->isActiveAndEnabled());
  // One made inside while it sleeps starts, then rests too.
  Make("s", &inside->transform());
  EXPECT_EQ(Frame(), (Events{"s:start", "a:update", "b:update", "a:late", "b:late"}));

  // Back in between the others, in joining order.
  watcher->transform().SetPosition({0, 0, 10});
  EXPECT_EQ(Frame(), (Events{"a:update", "r:update", "b:update", "s:update", "a:late", "r:late", "b:late", "s:late"}));
  EXPECT_FALSE(region->sleeping());

  // A region that goes while asleep leaves its behaviours awake.
  watcher->transform().SetPosition({0, 0, -1});
  Step();
  DestroyImmediate(region);
  EXPECT_EQ(Frame(), (Events{"a:update", "r:update", "b:update", "s:update", "a:late", "r:late", "b:late", "s:late"}));
}

TEST_F(SleepTest, SleepingTriggersBeginNothingAndKeepTheContactsTheyHad) {
  SleepRegion* region = MakeRegion();
  auto box = [](Recorder* r, bool trigger) {
    r->sceneObject().AddComponent<BoxCollider>()->isTrigger = trigger;
    return r;
  };
  Recorder* door = box(Make("door", &region->transform(), {0, 0, 5}), true);
  Recorder* held = box(Make("held", nullptr, {0, 0, 5}), false);     // touching when the region sleeps
  Recorder* comer = box(Make("comer", nullptr, {0, 0, 30}), false);  // reaches it while it sleeps
  SceneObject* watcher = MakeWatcher(5);
  Step(2, 0.02f);
  EXPECT_EQ(door->enters, 1);
  EXPECT_EQ(held->enters, 1);

  watcher->transform().SetPosition({0, 0, 50});
  Step(1, 0.02f);
  ASSERT_TRUE(region->sleeping());
  held->transform().SetPosition({0, 0, 30});
  Step(1, 0.02f);
  held->transform().SetPosition({0, 0, 5});
  comer->transform().SetPosition({0, 0, 5});
  Step(2, 0.02f);
  EXPECT_EQ(door->enters, 1);
  EXPECT_EQ(comer->enters, 0);

  // Awake, the contact that stood goes on; the new one begins.
  watcher->transform().SetPosition({0, 0, 5});
  Step(1, 0.02f);
  EXPECT_EQ(door->enters, 2);
  EXPECT_EQ(held->enters, 1);
  EXPECT_EQ(comer->enters, 1);
}

}  // namespace

namespace {

TEST_F(SleepTest, RestingParticlesKeepTheDrawsOfTheRandomSourceAndAddNone) {
  // The same emitter awake and resting: the source draws alike either way.
  uint32_t next[2] = {};
  int held[2] = {};
  for (int resting = 0; resting < 2; ++resting) {
    Random::Seed(5);
    SleepRegion* region = MakeRegion();
    SceneObject* watcher = MakeWatcher(resting ? 50.0f : 5.0f);
    auto* ps = SceneObject::Create("Sparkles", &region->transform())->AddComponent<ParticleSystem>();
    ps->emissionRate = 30;
    ps->shapeRadius = 1;
    Step(60);
    next[resting] = Random::NextUInt();
    held[resting] = ps->particleCount();
    DestroyImmediate(&region->sceneObject());
    DestroyImmediate(watcher);
  }
  EXPECT_EQ(next[0], next[1]);
  EXPECT_GT(held[0], 0);
  EXPECT_EQ(held[1], 0);
}

}  // namespace
