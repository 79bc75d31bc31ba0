// The real-clock run loop: the first frame's delta, pacing to the target frame
// rate, and the three ways a run ends (frame count, Quit, the platform closing).

#include <chrono>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

namespace {

using testing_support::EngineTest;

// Records each frame's delta; quits in the frame given.
class FrameRecorder final : public engine::Behaviour {
 public:
  std::vector<float> deltas;
  int quitAtFrame = 0;
  void OnUpdate() override {
    deltas.push_back(engine::Time::unscaledDeltaTime());
    if (quitAtFrame > 0 && static_cast<int>(deltas.size()) == quitAtFrame) engine::Engine::Current().Quit();
  }
};

// A platform that closes after a number of polls.
class ClosingPlatform final : public engine::Platform {
 public:
  explicit ClosingPlatform(int openPolls) : _left(openPolls) {}
  bool PollEvents() override { return _left-- > 0; }
  void Present() override { ++presented; }
  const char* Name() const override { return "closing"; }
  int presented = 0;

 private:
  int _left;
};

class RunLoopTest : public EngineTest {
 protected:
  FrameRecorder* Recorder() { return engine::SceneObject::Create("Recorder")->AddComponent<FrameRecorder>(); }
};

TEST_F(RunLoopTest, TheFirstFrameStepsOneTargetFrameAndLaterFramesArePaced) {
  engine::Application::SetTargetFrameRate(50);
  FrameRecorder* rec = Recorder();
  const auto start = std::chrono::steady_clock::now();
  _engine->Run(5);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(rec->deltas.size(), 5u);
  // Nothing has been measured before the first frame, so it steps one frame of the target rate.
  EXPECT_FLOAT_EQ(rec->deltas[0], 1.0f / 50);
  // Each later frame waited for its 20 ms slot, so it measured at least about that much.
  for (size_t i = 1; i < rec->deltas.size(); ++i) EXPECT_GE(rec->deltas[i], 0.018f) << "frame " << i;
  EXPECT_GE(seconds, 5 * 0.018);
}

TEST_F(RunLoopTest, ARunEndsAtItsFrameCountOnQuitOrWhenThePlatformCloses) {
  engine::Application::SetTargetFrameRate(0);  // unpaced
  FrameRecorder* rec = Recorder();
  _engine->Run(3);
  EXPECT_EQ(rec->deltas.size(), 3u);

  rec->deltas.clear();
  rec->quitAtFrame = 2;
  _engine->Run(0);  // no frame limit: only Quit ends it
  EXPECT_EQ(rec->deltas.size(), 2u);
  EXPECT_TRUE(_engine->quitRequested());
}

TEST_F(RunLoopTest, APlatformThatClosesEndsTheRunBeforeItsNextFrame) {
  engine::Application::SetTargetFrameRate(0);
  FrameRecorder* rec = Recorder();
  ClosingPlatform platform(4);
  _engine->SetPlatform(&platform);
  _engine->Run(0);
  _engine->SetPlatform(nullptr);
  EXPECT_EQ(rec->deltas.size(), 4u);
  EXPECT_EQ(platform.presented, 4);
}

}  // namespace
