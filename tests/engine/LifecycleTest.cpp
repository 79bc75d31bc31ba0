// The frame order of behaviour hooks, deferred destruction and fault isolation.

#include <functional>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Where the behaviours below write their entries. It points at the running fixture's list between
// SetUp and TearDown and is null otherwise, which is why each write checks it first.
std::vector<std::string>* g_events = nullptr;
// Fixed steps depend on the frame length; only the tests about them record them.
bool g_recordFixed = false;

class Recorder : public Behaviour {
 public:
  // AddComponent runs create and enable on an active object before it returns, so an id set
  // afterwards shows only from start on; those first two entries carry the default.
  std::string id = "r";
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFixedUpdate() override {
    if (g_recordFixed) Note("fixed");
  }
  void OnUpdate() override {
    // The entry is written before the callback runs, so it is in the list even when the callback
    // throws or destroys this behaviour.
    Note("update");
    if (onUpdate) onUpdate(*this);
  }
  void OnLateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  std::function<void(Recorder&)> onUpdate;

 private:
  void Note(const char* what) {
    if (g_events) g_events->push_back(id + ":" + what);
  }
};

class Thrower : public Behaviour {
 public:
  void OnUpdate() override { throw std::runtime_error("boom"); }
};

// Hooks overridden at different levels: the update by a base, the late
// update by the class itself; neither overrides the fixed update or OnGui.
class UpdatesOnly : public Behaviour {
 public:
  std::string id = "u";

 protected:
  void OnUpdate() override {
    if (g_events) g_events->push_back(id + ":update");
  }
};
class LateToo final : public UpdatesOnly {
 protected:
  void OnLateUpdate() override {
    if (g_events) g_events->push_back(id + ":late");
  }
};

// The same hooks called the ways a pass can call them: by name (public
// overrides, or the friend line), through Behaviour's hook (protected
// overrides) and, made without the type at hand, through the virtual table.
class ProbeBase : public Behaviour {
 public:
  std::string id;
  std::function<void()> onUpdate;

 protected:
  void Note(const char* what) {
    if (g_events) g_events->push_back(id + ":" + what);
  }
  // Not a hook itself: the probes call it from their own OnUpdate, so that they differ only in how
  // their overrides can be reached, not in what they record.
  void Update() {
    Note("update");
    if (onUpdate) onUpdate();
  }
};
class PublicProbe final : public ProbeBase {
 public:
  void OnUpdate() override { Update(); }
  void OnLateUpdate() override { Note("late"); }
};
class HiddenProbe final : public ProbeBase {
 protected:
  void OnUpdate() override { Update(); }
  void OnLateUpdate() override { Note("late"); }
};
class FriendProbe final : public ProbeBase {
  friend FrameHooks;

 protected:
  void OnUpdate() override { Update(); }
  void OnLateUpdate() override { Note("late"); }
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events;
    // The flag is global, so a test that turned it on would otherwise change the entries of the
    // next one.
    g_recordFixed = false;
  }
  void TearDown() override {
    // Cleared before the base tears down, so that any hook run from there records nothing.
    g_events = nullptr;
    EngineTest::TearDown();
  }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, CreateEnableThenStartBeforeFirstUpdateAndLateAfterUpdate) {
  auto* obj = SceneObject::Create("A");
  obj->AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
  events.clear();
  g_recordFixed = true;
  // At 0.02 s the frame is exactly one fixed step long, so "fixed" appears once, after start and
  // before update.
  Step(1, 0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"r:start", "r:fixed", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  auto* spawner = SceneObject::Create("Spawner")->AddComponent<Recorder>();
  spawner->id = "s";
  bool spawned = false;
  spawner->onUpdate = [&](Recorder&) {
    // The callback runs every frame; without this guard the second frame would make another child
    // and its create and enable would join the list.
    if (spawned) return;
    spawned = true;
    auto* child = SceneObject::Create("Child")->AddComponent<Recorder>();
    child->id = "c";
  };
  Step(1, 0.01f);
  // Drops what the spawning frame recorded. Had the child already started in that frame, c:start
  // would be missing from the list below.
  events.clear();
  Step(1, 0.01f);
  EXPECT_EQ(events, (std::vector<std::string>{"c:start", "s:update", "c:update", "s:late", "c:late"}));
}

TEST_F(LifecycleTest, LongFrameRunsSeveralFixedStepsAndZeroScaleRunsNone) {
  g_recordFixed = true;
  SceneObject::Create("A")->AddComponent<Recorder>();
  // A frame of no length gets start out of the way without adding any fixed time, so the 0.07 s
  // below begin with nothing carried over.
  Step(1, 0.0f);
  events.clear();
  Step(1, 0.07f);  // three 0.02 s steps, 0.01 s carried over
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:fixed"), 3);
  events.clear();
  Step(1, 0.01f);  // the carried 0.01 s completes a fourth step
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:fixed"), 1);
  Time::SetTimeScale(0.0f);
  events.clear();
  // At normal speed 0.1 s would be worth five fixed steps. Scaled by zero it adds nothing, while
  // the unscaled time still shows the real length.
  Step(1, 0.1f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:fixed"), 0);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
}

TEST_F(LifecycleTest, DestroyedObjectReadsNullOnlyAfterFrameEndAndHooksRunOnce) {
  auto* obj = SceneObject::Create("A");
  obj->AddComponent<Recorder>();
  // The Ref can be asked after the object is gone; the plain pointer must not be used once the
  // second Step has run.
  Ref<SceneObject> ref(obj);
  Step();
  events.clear();
  Destroy(obj);
  Destroy(obj);  // twice changes nothing
  EXPECT_TRUE(ref);
  EXPECT_TRUE(obj->IsDestroyPending());
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:destroy"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:disable"), 1);
  // The frame still ran its update before the end-of-frame destruction.
  EXPECT_EQ(events.front(), "r:update");
  // One more frame shows that the dead behaviour has also left the update and late lists.
  events.clear();
  Step();
  EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, DestroyImmediateFromOwnHookIsSafe) {
  auto* obj = SceneObject::Create("A");
  auto* r = obj->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  r->onUpdate = [](Recorder& self) { DestroyImmediate(&self.sceneObject()); };
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:destroy"), 1);
  // The late pass comes after the destruction within the same frame, so it must pass the object
  // over.
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:late"), 0);
}

TEST_F(LifecycleTest, DisableAndReactivateCallHooksAndStartOnlyOnce) {
  auto* obj = SceneObject::Create("A");
  auto* r = obj->AddComponent<Recorder>();
  Step();
  events.clear();
  r->SetEnabled(false);
  Step();
  obj->SetActive(false);
  r->SetEnabled(true);  // still inactive: no enable yet
  Step();
  obj->SetActive(true);
  Step();
  // Switching off gives the one disable, and deactivating adds none because the behaviour is
  // already off. The one enable comes from SetActive(true), when both flags are on again. No
  // second create or start follows, and the two frames in between record nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"r:disable", "r:enable", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, HooksOverriddenAtAnyLevelRunInJoiningOrderAfterReenabling) {
  g_recordFixed = true;
  auto* obj = SceneObject::Create("A");
  auto* a = obj->AddComponent<UpdatesOnly>();
  a->id = "a";
  obj->AddComponent<LateToo>()->id = "b";
  obj->AddComponent<Recorder>()->id = "c";
  Step(1, 0.02f);
  Step(1, 0.02f);
  events.clear();
  Step(1, 0.02f);
  // Each pass goes through all its behaviours before the next pass begins, in the order they were
  // added. Only c overrides the fixed update, and a has no late update, hence the gaps.
  EXPECT_EQ(events, (std::vector<std::string>{"c:fixed", "a:update", "b:update", "c:update", "b:late", "c:late"}));
  // Leaving and joining again puts a behaviour last, with the hooks it has.
  a->SetEnabled(false);
  a->SetEnabled(true);
  events.clear();
  Step(1, 0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"c:fixed", "b:update", "c:update", "a:update", "b:late", "c:late"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreateUntilActivated) {
  auto* parent = SceneObject::Create("P");
  parent->SetActive(false);
  auto* child = SceneObject::Create("C", &parent->transform());
  child->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(events.empty());
  parent->SetActive(true);
  // Both hooks run inside SetActive on the parent, without a frame. Start is not there yet because
  // it waits for the next Step.
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
}

TEST_F(LifecycleTest, ExceptionInHookIsLoggedWithTypeAndNextBehaviourRuns) {
  // The log line expected below begins with the name registered here.
  Registry::RegisterComponent<Thrower>("Thrower");
  auto* obj = SceneObject::Create("A");
  obj->AddComponent<Thrower>();
  obj->AddComponent<Recorder>();
  Step();
  Step();
  EXPECT_TRUE(_log->Contains("Thrower.OnUpdate: boom", LogLevel::Exception));
  // One for each frame: a behaviour that throws stays on the list and is called again.
  EXPECT_EQ(_log->Count(LogLevel::Exception), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:update"), 2);
}

TEST_F(LifecycleTest, DestroyComponentKeepsObject) {
  auto* obj = SceneObject::Create("A");
  auto* r = obj->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  Step();
  Destroy(r);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
  EXPECT_FALSE(obj->IsDead());
}

TEST_F(LifecycleTest, PhaseCallbacksRunBetweenUpdateAndLateUpdate) {
  SceneObject::Create("A")->AddComponent<Recorder>();
  // The callback stays registered for each later frame, so the first Step runs it too and the list
  // is cleared before the frame that counts.
  _engine->AddPhaseCallback(FramePhase::AfterUpdate, [&] { events.push_back("animate"); });
  Step();
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:update", "animate", "r:late"}));
}

TEST_F(LifecycleTest, MixedTypesKeepJoiningOrderWhenBehavioursLeaveMidPass) {
  auto* obj = SceneObject::Create("A");
  auto add = [&](ProbeBase* p, const char* id) {
    p->id = id;
    return p;
  };
  // The order of adding makes neighbouring runs of one kind: p1 p2, then h1 h2, then u1, f1 and p3
  // alone. The steps below take entries out of these runs and check that the order holds.
  ProbeBase* p1 = add(obj->AddComponent<PublicProbe>(), "p1");
  ProbeBase* p2 = add(obj->AddComponent<PublicProbe>(), "p2");
  ProbeBase* h1 = add(obj->AddComponent<HiddenProbe>(), "h1");
  ProbeBase* h2 = add(obj->AddComponent<HiddenProbe>(), "h2");
  // Made without its type at hand: called through its virtual table.
  ProbeBase* u1 = add(static_cast<ProbeBase*>(obj->AddComponent(std::make_unique<PublicProbe>())), "u1");
  ProbeBase* f1 = add(obj->AddComponent<FriendProbe>(), "f1");
  add(obj->AddComponent<PublicProbe>(), "p3");
  Step();
  // Clears the list, runs one frame and returns a copy, so each expectation sees that frame alone.
  auto frame = [&] {
    events.clear();
    Step();
    return events;
  };
  using Events = std::vector<std::string>;

  // A later entry of the same run and the first of the next run leave mid-pass.
  p1->onUpdate = [&] {
    p2->SetEnabled(false);
    DestroyImmediate(h1);
  };
  // Five of the seven are left: p2 and h1 go before the pass reaches them, and h2 is not skipped
  // although the entry just before it vanished.
  EXPECT_EQ(frame(), (Events{"p1:update", "h2:update", "u1:update", "f1:update", "p3:update", "p1:late", "h2:late",
                             "u1:late", "f1:late", "p3:late"}));
  // Left in place, the callback would switch p2 off again and destroy h1 a second time through a
  // pointer that is no longer good.
  p1->onUpdate = nullptr;

  // Back again it runs last; the middle runs leave at the end of the frame,
  // after their last calls, and the runs either side of them close up.
  p2->SetEnabled(true);
  h2->onUpdate = [&] {
    Destroy(u1);
    Destroy(f1);
  };
  EXPECT_EQ(frame(), (Events{"p1:update", "h2:update", "u1:update", "f1:update", "p3:update", "p2:update", "p1:late",
                             "h2:late", "u1:late", "f1:late", "p3:late", "p2:late"}));
  // h2 still gets one more update before its own destruction takes hold, and the callback would
  // then reach for u1 and f1, which are gone.
  h2->onUpdate = nullptr;
  Destroy(h2);
  frame();
  // With u1, f1 and h2 gone the list is p1, p3, p2, and h3 joins behind them.
  add(obj->AddComponent<HiddenProbe>(), "h3");
  EXPECT_EQ(frame(),
            (Events{"p1:update", "p3:update", "p2:update", "h3:update", "p1:late", "p3:late", "p2:late", "h3:late"}));
}

TEST_F(LifecycleTest, ExceptionMidRunIsLoggedAndTheRunGoesOn) {
  Registry::RegisterComponent<PublicProbe>("PublicProbe");
  Registry::RegisterComponent<HiddenProbe>("HiddenProbe");
  using Make = ProbeBase* (*)(SceneObject&);
  // Lambdas that capture nothing convert to plain function pointers, so makers of different types
  // fit in one table.
  const Make named = [](SceneObject& o) -> ProbeBase* { return o.AddComponent<PublicProbe>(); };
  const Make hidden = [](SceneObject& o) -> ProbeBase* { return o.AddComponent<HiddenProbe>(); };
  const Make untyped = [](SceneObject& o) {
    return static_cast<ProbeBase*>(o.AddComponent(std::make_unique<PublicProbe>()));
  };
  // The middle one throws: within a run of its type, or alone between others.
  struct Case {
    // The registered name of the middle behaviour, which the log line must carry. The untyped case
    // expects PublicProbe as well, although it was added through a base pointer.
    const char* type;
    Make make[3];
  };
  const Case cases[] = {
      {"PublicProbe", {named, named, named}},
      {"HiddenProbe", {hidden, hidden, hidden}},
      {"PublicProbe", {untyped, untyped, untyped}},
      {"HiddenProbe", {named, hidden, named}},
  };
  for (const Case& c : cases) {
    // The distance from the start of the table is the case's index, 0 to 3, and shows in any
    // failure below.
    SCOPED_TRACE(testing::PrintToString(&c - cases));
    auto* obj = SceneObject::Create("Run");
    ProbeBase* run[3];
    for (int i = 0; i < 3; ++i) {
      run[i] = c.make[i](*obj);
      run[i]->id = std::to_string(i);
    }
    run[1]->onUpdate = [] { throw std::runtime_error("boom"); };
    Step();
    // The first frame has already thrown once and recorded its starting entries, so both lists are
    // emptied to leave exactly one exception to count.
    events.clear();
    _log->Clear();
    Step();
    // "1:update" is there because the probe notes it before calling the callback that throws. Its
    // late update runs as well: the exception ends that one call, not the behaviour's frame.
    EXPECT_EQ(events, (std::vector<std::string>{"0:update", "1:update", "2:update", "0:late", "1:late", "2:late"}));
    EXPECT_TRUE(_log->Contains(std::string(c.type) + ".OnUpdate: boom", LogLevel::Exception));
    EXPECT_EQ(_log->Count(LogLevel::Exception), 1);
    // Takes this case's three behaviours off the lists at once; otherwise they would record, and
    // throw, during the next case.
    DestroyImmediate(obj);
  }
}

}  // namespace
