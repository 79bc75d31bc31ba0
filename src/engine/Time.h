#pragma once
// Frame clocks. Game time is scaled by timeScale; real time is not. The
// clocks belong to the running engine (they live in its context), so each
// engine starts at frame 0 on the real clock.

#include <chrono>
#include <functional>

#include "engine/Context.h"

namespace engine {

class Time {
 public:
  static float deltaTime() { return S().deltaTime; }
  static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
  static float timeScale() { return S().timeScale; }
  static void SetTimeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
  static double time() { return S().time; }
  static double unscaledTime() { return S().unscaledTime; }
  static float fixedDeltaTime() { return S().fixedDeltaTime; }
  static void SetFixedDeltaTime(float dt) { S().fixedDeltaTime = dt > 0 ? dt : 0.02f; }
  static float maximumDeltaTime() { return S().maximumDeltaTime; }
  static void SetMaximumDeltaTime(float dt) { S().maximumDeltaTime = dt; }
  static int frameCount() { return S().frameCount; }
  static bool inFixedStep() { return S().inFixedStep; }
  // Seconds of real time since start-up, from the real-time source.
  static double realtimeSinceStartup();

  // Tests replace the real-time source with a fake clock (seconds).
  using RealtimeSource = std::function<double()>;
  static void SetRealtimeSource(RealtimeSource source);

 private:
  friend class Engine;
  // The frame's scaled and real steps and their sums, the scale, the fixed
  // and largest steps, the frame count, and where real time comes from.
  struct State {
    static constexpr size_t kContextSlot = Context::kTimeSlot;  // read all over every frame
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    RealtimeSource source;  // null: the steady clock since `start`
  };
  static State& S() { return Context::Current().Get<State>(); }
};

}  // namespace engine
