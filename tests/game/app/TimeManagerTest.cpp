// The timer scheduler: firing, reload and clamping, removal, failing callbacks.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "game/app/TimeManager.h"
#include "support/EngineFixture.h"

namespace {

using app::TimeManager;

struct Counter {
  int calls = 0;
  void Tick() { ++calls; }
  void Fail() {
    // Counted before the throw, so a failed call still shows up.
    ++calls;
    throw std::runtime_error("broken timer");
  }
};

class TimeManagerTest : public testing_support::EngineTest {
 protected:
  // Frames (1-based) in which the callback ran.
  static std::vector<int> FiringFrames(int frames, float dt, int& calls) {
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
      // Comparing the count before and after lists a frame once, however often the callback ran in
      // it.
      const int before = calls;
      TimeManager::Update(dt);
      if (calls != before) out.push_back(f);
    }
    return out;
  }
};

TEST_F(TimeManagerTest, RepeatCountsFireOnTheExpectedFrames) {
  struct Case {
    const char* what;
    float interval;
    int repeat;
    float dt;
    int frames;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"three firings of 1 s in 0.4 s frames", 1.0f, 3, 0.4f, 12, {3, 5, 8}},
      {"one-shot", 1.0f, 1, 0.4f, 12, {3}},
      {"endless 0.5 s in 0.25 s frames", 0.5f, 0, 0.25f, 8, {2, 4, 6, 8}},
      {"negative repeat is endless", 0.5f, -1, 0.5f, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    RestartEngine();  // each case in a fresh session: no timers, ids from 1
    Counter counter;
    const uint32_t id = TimeManager::Add(c.interval, {&counter, &Counter::Tick}, c.repeat, nullptr);
    EXPECT_EQ(id, 1u) << c.what;
    EXPECT_EQ(FiringFrames(c.frames, c.dt, counter.calls), c.expected) << c.what;
    // A timer with a finite count leaves the list after its last firing. Endless ones stay, so
    // they are not checked.
    if (c.repeat > 0) {
      EXPECT_EQ(TimeManager::Find(id), nullptr) << c.what << ": finished timer still listed";
    }
  }
}

// Ten seconds cover many intervals, yet the callback runs once and missed firings are not made up.
// The wait that follows would be negative and is clamped to 0, so the next update fires however
// short it is. That 0.01 s overshoot leaves 0.99 s to go: 0.98 s is too little, and 0.03 s more is
// enough.
TEST_F(TimeManagerTest, LongFrameFiresOnceAndClampsTheNextWait) {
  Counter counter;
  const uint32_t id = TimeManager::Add(1.0f, {&counter, &Counter::Tick}, true);
  TimeManager::Update(10.0f);
  EXPECT_EQ(counter.calls, 1);
  ASSERT_NE(TimeManager::Find(id), nullptr);
  EXPECT_EQ(TimeManager::Find(id)->curTime, 0.0f);
  TimeManager::Update(0.01f);
  EXPECT_EQ(counter.calls, 2);
  // Back in rhythm: the next one is a whole interval later.
  TimeManager::Update(0.98f);
  EXPECT_EQ(counter.calls, 2);
  TimeManager::Update(0.03f);
  EXPECT_EQ(counter.calls, 3);
}

// A zero delta, as in a paused game, fires nothing, not even a CallLater timer that is due at the
// next update. Once time moves, that timer runs once and is gone.
TEST_F(TimeManagerTest, ZeroDeltaAdvancesNothing) {
  Counter counter;
  TimeManager::CallLater({&counter, &Counter::Tick});
  TimeManager::Update(0.0f);
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(TimeManager::GetPlayingTime(), 0.0f);
  TimeManager::Update(0.016f);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_FLOAT_EQ(TimeManager::GetPlayingTime(), 0.016f);
  EXPECT_EQ(TimeManager::Count(), 0u);
}

TEST_F(TimeManagerTest, RemoveByCallbackIdAndTarget) {
  Counter f, g;
  // Only the addresses serve as targets. The equal values do not matter.
  const int ownerA = 0, ownerB = 0;
  const uint32_t first = TimeManager::Add(1.0f, {&f, &Counter::Tick}, 1, &ownerA);
  TimeManager::Add(1.0f, {&g, &Counter::Tick}, 1, &ownerB);
  TimeManager::Add(1.0f, {&f, &Counter::Tick}, 1, &ownerB);
  const uint32_t newest = TimeManager::Add(1.0f, {&f, &Counter::Tick}, 1, &ownerB);

  // With false only the newest match is removed, but the result counts the matches found: three
  // timers use this callback, and the list shrinks from four to three.
  EXPECT_EQ(TimeManager::Remove({&f, &Counter::Tick}, false), 3);
  EXPECT_EQ(TimeManager::Find(newest), nullptr);
  EXPECT_EQ(TimeManager::Count(), 3u);

  // The cast selects the overload that takes a target. A null target removes nothing.
  TimeManager::Remove(static_cast<const void*>(nullptr));
  EXPECT_EQ(TimeManager::Count(), 3u);
  TimeManager::Remove(999u);
  EXPECT_EQ(TimeManager::Count(), 3u);

  // Takes both remaining timers of this target, whatever their callback, and leaves the one that
  // belongs to ownerA.
  TimeManager::Remove(&ownerB);
  EXPECT_EQ(TimeManager::Count(), 1u);
  EXPECT_NE(TimeManager::Find(first), nullptr);

  EXPECT_EQ(TimeManager::Remove({&f, &Counter::Tick}, true), 1);
  EXPECT_EQ(TimeManager::Remove({&f, &Counter::Tick}, true), 0);
  // Ids are never reused.
  EXPECT_EQ(TimeManager::Add(1.0f, {&f, &Counter::Tick}), 5u);
  TimeManager::ClearInvoke();
  EXPECT_EQ(TimeManager::Count(), 0u);
}

// Both timers fall due in the same update. The due callbacks are gathered first, so second still
// runs once although the first callback has just removed its timer. The removal then cancels its
// other four firings.
TEST_F(TimeManagerTest, CallbacksAreCollectedBeforeAnyRuns) {
  Counter second;
  int added = 0;
  app::DelegateDef::calleeVoid removeSecond = [&] {
    TimeManager::Remove({&second, &Counter::Tick}, true);
    // A timer added here first counts down on the next update.
    TimeManager::Add(0.001f, app::DelegateDef::calleeVoid([&] { ++added; }));
  };
  TimeManager::Add(1.0f, removeSecond);
  TimeManager::Add(1.0f, {&second, &Counter::Tick}, 5);
  TimeManager::Update(1.0f);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(added, 0);
  TimeManager::Update(0.01f);
  EXPECT_EQ(added, 1);
  TimeManager::Update(1.0f);
  EXPECT_EQ(second.calls, 1);
}

// The failing callback has two timers, and the error from the 0.5 s one removes the 2 s one too.
// The good timer is due in the same update and still runs, and it is the one left in the list.
TEST_F(TimeManagerTest, FailingCallbackIsLoggedAndAllItsTimersGo) {
  Counter bad, good;
  TimeManager::Add(0.5f, {&bad, &Counter::Fail}, 0);
  TimeManager::Add(2.0f, {&bad, &Counter::Fail}, 0);
  TimeManager::Add(0.5f, {&good, &Counter::Tick}, 0);
  TimeManager::Update(0.5f);
  EXPECT_EQ(bad.calls, 1);
  EXPECT_EQ(good.calls, 1);
  EXPECT_TRUE(_log->Contains("@TimeManager timer callback failed: broken timer", engine::LogLevel::Error));
  EXPECT_EQ(TimeManager::Count(), 1u);
  TimeManager::Update(2.0f);
  EXPECT_EQ(bad.calls, 1);
  EXPECT_EQ(good.calls, 2);
}

// Nobody removes this repeating timer. The update after the owner's destruction finds the target
// gone and drops the timer instead of calling into freed memory.
TEST_F(TimeManagerTest, TimersOfADestroyedObjectEnd) {
  struct Owner : engine::Object {
    int calls = 0;
    void Tick() { ++calls; }
  };
  auto owner = std::make_unique<Owner>();
  TimeManager::Add(0.1f, {owner.get(), &Owner::Tick}, true);
  TimeManager::Update(0.1f);
  EXPECT_EQ(owner->calls, 1);
  owner.reset();
  TimeManager::Update(0.1f);
  EXPECT_EQ(TimeManager::Count(), 0u);
}

}  // namespace
