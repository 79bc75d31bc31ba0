// The frame-budgeted pipeline, the main-thread dispatcher and the small helpers.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/app/CodePipeline.h"
#include "game/app/MainThreadDispatcher.h"
#include "game/app/SmallUtil.h"
#include "game/app/VelListExtend.h"
#include "game/app/VelMainThreadDispatcher.h"
#include "support/EngineFixture.h"

namespace {

using app::CodePipeline;

// A fake real-time clock that callbacks advance by the time they "take".
class PipelineTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The pipeline's budget is now measured against _now, which moves only when a callback moves
    // it. The number of callbacks per frame is therefore exact and does not depend on the speed of
    // the machine.
    engine::Time::SetRealtimeSource([this] { return _now; });
  }
  // Pushes a callback that records its index and the elapsed frame time, then takes `ms`.
  void PushWork(int index, double ms) {
    CodePipeline::Push4Invoke([this, index, ms] {
      // Adding 0.5 before the cast rounds to the nearest millisecond. Differences such as 50.005 -
      // 50.0 are not exact in floating point, and plain truncation could record 4 instead of 5.
      ran.push_back({index, static_cast<int>((_now - _frameStart) * 1000.0 + 0.5)});
      _now += ms / 1000.0;
    });
  }
  // Plays one frame: marks its start, pumps once and stores how many records were added. The clock
  // stands still between frames, so each frame starts where the last callback ended.
  void Frame() {
    _frameStart = _now;
    CodePipeline::OnMainThreadUpdate();
    ranPerFrame.push_back(static_cast<int>(ran.size()) - _counted);
    _counted = static_cast<int>(ran.size());
  }
  // In seconds. The start is not zero, so elapsed time has to be computed as a difference.
  double _now = 50.0;
  double _frameStart = 0.0;
  // Size of ran at the end of the previous frame.
  int _counted = 0;
  std::vector<std::pair<int, int>> ran;  // (index, elapsed ms at start)
  std::vector<int> ranPerFrame;
};

// Callbacks start at 0, 5, 10 and 15 ms. At 20 ms the budget is used up and the fifth waits, so
// ten callbacks spread over frames as 4, 4, 2 and then 0.
TEST_F(PipelineTest, FiveMillisecondCallbacksRunFourPerFrame) {
  for (int i = 0; i < 10; ++i) PushWork(i, 5.0);
  Frame();
  EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{0, 0}, {1, 5}, {2, 10}, {3, 15}}));
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(ranPerFrame, (std::vector<int>{4, 4, 2, 0}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)].first, i);
}

// The budget is checked between callbacks and does not interrupt one. The 40 ms callback runs to
// its end and leaves no time for the next, which waits a frame.
TEST_F(PipelineTest, SlowCallbackOverrunsAndPushesRunInTheSameFrame) {
  PushWork(0, 40.0);
  PushWork(1, 1.0);
  Frame();
  EXPECT_EQ(ranPerFrame.back(), 1);
  // A callback that pushes more sees it run in the same frame while the budget lasts.
  CodePipeline::Push4Invoke([this] { PushWork(2, 1.0); });
  Frame();
  // The callback that pushes leaves no record itself. The two counted are 1, left from the frame
  // before, and 2, pushed during this one.
  EXPECT_EQ(ranPerFrame.back(), 2);
  EXPECT_EQ(CodePipeline::PendingCount(), 0u);
  // Nothing is run when pushed: only the pump runs callbacks.
  PushWork(3, 1.0);
  EXPECT_EQ(ran.size(), 3u);
}

// A failure ends the frame's pumping even with budget left. The failed callback has already left
// the queue, so the next frame goes on with the one behind it and does not repeat the error.
TEST_F(PipelineTest, ThrowingCallbackIsLostAndTheRestRunNextFrame) {
  PushWork(0, 1.0);
  CodePipeline::Push4Invoke([] { throw std::runtime_error("bad step"); });
  PushWork(2, 1.0);
  Frame();
  EXPECT_EQ(ranPerFrame.back(), 1);
  EXPECT_TRUE(_log->Contains("@CodePipeline callback failed: bad step", engine::LogLevel::Exception));
  Frame();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1].first, 2);
  EXPECT_EQ(CodePipeline::PendingCount(), 0u);
}

// The queue is shared by the whole process, so work left by an earlier test is cleared before each
// one.
class DispatcherTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::MainThreadDispatcher::Shared().Clear();
  }
};

// Work is accepted only while a started dispatcher exists. Before that, and again after its
// destruction, Enqueue drops the action instead of keeping it for later.
TEST_F(DispatcherTest, EnqueueBeforeStartIsDropped) {
  int calls = 0;
  app::VelMainThreadDispatcher::Enqueue([&] { ++calls; });
  auto* obj = engine::SceneObject::Create("Dispatcher");
  obj->AddComponent<app::VelMainThreadDispatcher>();
  // The instance is known as soon as the component is added, so a non-null inst() does not yet
  // mean that work is accepted.
  EXPECT_NE(app::VelMainThreadDispatcher::inst(), nullptr);
  app::VelMainThreadDispatcher::Enqueue([&] { ++calls; });  // created but not started yet
  // Two frames give the dispatcher time to start and to drain, so an action that had been kept
  // would have run by now.
  Step(2);
  EXPECT_EQ(calls, 0);
  app::VelMainThreadDispatcher::Enqueue([&] { ++calls; });
  Step();
  EXPECT_EQ(calls, 1);
  engine::DestroyImmediate(obj);
  EXPECT_EQ(app::VelMainThreadDispatcher::inst(), nullptr);
  app::VelMainThreadDispatcher::Enqueue([&] { ++calls; });
  // Checks the queue itself: with the dispatcher gone no action would run anyway, so the call
  // count could not tell dropped from pending.
  EXPECT_EQ(app::MainThreadDispatcher::Shared().ApproxPending(), 0u);
}

// Order is promised within one thread, and between threads when one enqueues after the other has
// finished. Actions of threads that run at the same time may interleave freely, so each thread
// gets its own list.
TEST_F(DispatcherTest, WorkFromSeveralThreadsRunsOnTheMainThreadInOrder) {
  auto* obj = engine::SceneObject::Create("Dispatcher");
  obj->AddComponent<app::VelMainThreadDispatcher>();
  Step();

  constexpr int kThreads = 4, kPerThread = 500;
  // Written by the queued actions alone, which run on the main thread, so it needs no lock.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain{0};
  const auto mainId = std::this_thread::get_id();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The action copies t and i, because it runs long after this loop has ended.
      for (int i = 0; i < kPerThread; ++i)
        app::VelMainThreadDispatcher::Enqueue([&, t, i] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          seen[static_cast<size_t>(t)].push_back(i);
        });
    });
  for (auto& th : threads) th.join();

  // A hand-over between threads keeps its order too.
  std::vector<std::string> order;
  std::thread first([&] { app::VelMainThreadDispatcher::Enqueue([&] { order.push_back("first"); }); });
  first.join();
  std::thread second([&] { app::VelMainThreadDispatcher::Enqueue([&] { order.push_back("second"); }); });
  second.join();

  // The threads have been joined, so all 2000 numbered actions and the two hand-over ones are
  // queued, and this single frame has to drain them.
  Step();
  EXPECT_EQ(offMain.load(), 0);
  std::vector<int> expected(kPerThread);
  for (int i = 0; i < kPerThread; ++i) expected[static_cast<size_t>(i)] = i;
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[static_cast<size_t>(t)], expected) << "thread " << t;
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// The first dispatcher stays the instance. A second one neither takes over when created nor clears
// the instance when destroyed, which would make later work be dropped.
TEST_F(DispatcherTest, ASecondBootCopyLeavesTheLiveDispatcherServing) {
  auto* boot = engine::SceneObject::Create("Boot");
  auto* live = boot->AddComponent<app::VelMainThreadDispatcher>();
  Step();
  // The boot scene loaded again: its copy is created, runs a frame and goes.
  auto* copyObj = engine::SceneObject::Create("Boot copy");
  copyObj->AddComponent<app::VelMainThreadDispatcher>();
  EXPECT_EQ(app::VelMainThreadDispatcher::inst(), live);
  Step();
  engine::DestroyImmediate(copyObj);
  EXPECT_EQ(app::VelMainThreadDispatcher::inst(), live);

  int calls = 0;
  std::thread worker([&] { app::VelMainThreadDispatcher::Enqueue([&] { ++calls; }); });
  worker.join();
  Step();
  EXPECT_EQ(calls, 1);  // drained once, not by both behaviours
  Step();
  EXPECT_EQ(calls, 1);
}

// The queue outlives the engine, so restarting has to discard what is in it. Otherwise stale would
// be raised by the first frame of the new session.
TEST_F(DispatcherTest, WorkLeftByAnEndedSessionNeverRuns) {
  int stale = 0, fresh = 0;
  engine::SceneObject::Create("Dispatcher")->AddComponent<app::VelMainThreadDispatcher>();
  Step();
  app::VelMainThreadDispatcher::Enqueue([&] { ++stale; });
  RestartEngine();
  EXPECT_EQ(app::VelMainThreadDispatcher::inst(), nullptr);
  app::VelMainThreadDispatcher::Enqueue([&] { ++fresh; });  // no dispatcher yet in this session: dropped
  engine::SceneObject::Create("Dispatcher")->AddComponent<app::VelMainThreadDispatcher>();
  // Lets the new dispatcher start, so that the next action is accepted.
  Step();
  app::VelMainThreadDispatcher::Enqueue([&] { ++fresh; });
  Step();
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(fresh, 1);
}

// Drains the shared queue directly, with no component involved. The returned count includes the
// action that threw, hence 2. Unlike the pipeline, a failure here does not end the run.
TEST_F(DispatcherTest, FailingActionIsLoggedAndTheRestRun) {
  auto& d = app::MainThreadDispatcher::Shared();
  int calls = 0;
  d.Enqueue([] { throw std::runtime_error("native answer broke"); });
  d.Enqueue([&] { ++calls; });
  EXPECT_EQ(d.Drain(), 2u);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(_log->Contains("@VelMainThreadDispatcher action failed: native answer broke", engine::LogLevel::Error));
}

TEST(SmallUtilTest, ListsStringsBitsAndMultiples) {
  std::vector<int> list{1, 2};
  app::VelListExtend::AddSole(list, 3);
  app::VelListExtend::AddSole(list, 3);
  app::VelListExtend::RemoveSole(list, 9);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
  list.push_back(1);
  // Removes the first match only: 1, 2, 3, 1 becomes 2, 3, 1.
  app::VelListExtend::RemoveSole(list, 1);
  EXPECT_EQ(list, (std::vector<int>{2, 3, 1}));

  using app::StringUtil;
  EXPECT_EQ(StringUtil::ToUpper1st("preload"), "Preload");
  EXPECT_EQ(StringUtil::ToUpper1st("p"), "P");
  EXPECT_EQ(StringUtil::ToUpper1st(""), "");
  EXPECT_EQ(StringUtil::ToUpper1st("Already"), "Already");
  EXPECT_EQ(StringUtil::ToUpper1st("9lives"), "9lives");

  using app::BitUtil;
  // The result is the bit in its place, not 0 or 1: bit 3 of 0b1010 gives 8. Callers should
  // compare with zero and not with 1.
  EXPECT_EQ(BitUtil::GetBit(0b1010, 3), 8);
  EXPECT_EQ(BitUtil::GetBit(0b1010, 2), 0);
  EXPECT_EQ(BitUtil::GetBit(0b1010, 35), 8);  // only the low five bits of the position count
  // Bit 31 is the sign bit, so a set bit comes back negative and a test for "greater than zero"
  // would miss it.
  EXPECT_EQ(BitUtil::GetBit(-1, 31), INT32_MIN);
  EXPECT_EQ(BitUtil::SetBit(0, 4, true), 16);
  EXPECT_EQ(BitUtil::SetBit(0xFF, 0, false), 0xFE);
  EXPECT_EQ(BitUtil::SetBit(0, 31, true), INT32_MIN);

  using app::MathTool;
  // The order of the arguments does not matter, and neither does whether they share a factor: 4
  // and 6 give 12, 5 and 7 give 35.
  EXPECT_EQ(MathTool::CalculateLCM(4, 6), 12);
  EXPECT_EQ(MathTool::CalculateLCM(6, 4), 12);
  EXPECT_EQ(MathTool::CalculateLCM(5, 7), 35);
  EXPECT_EQ(MathTool::CalculateLCM(3, 3), 3);
  EXPECT_EQ(MathTool::CalculateLCM(1, 8), 8);
}

}  // namespace
