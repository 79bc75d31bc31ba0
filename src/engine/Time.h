#pragma once
// Frame clocks. Game time is scaled by timeScale; real time is not. The state
// is process-wide and reset by each new Engine.

#include <functional>

namespace engine {

class Time {
 public:
  static float deltaTime() { return s.deltaTime; }
  static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
  static float timeScale() { return s.timeScale; }
  static void SetTimeScale(float scale) { s.timeScale = scale < 0 ? 0 : scale; }
  static double time() { return s.time; }
  static double unscaledTime() { return s.unscaledTime; }
  static float fixedDeltaTime() { return s.fixedDeltaTime; }
  static void SetFixedDeltaTime(float dt) { s.fixedDeltaTime = dt > 0 ? dt : 0.02f; }
  static float maximumDeltaTime() { return s.maximumDeltaTime; }
  static void SetMaximumDeltaTime(float dt) { s.maximumDeltaTime = dt; }
  static int frameCount() { return s.frameCount; }
  static bool inFixedStep() { return s.inFixedStep; }
  // Seconds of real time since start-up, from the real-time source.
  static double realtimeSinceStartup();

  // Tests replace the real-time source with a fake clock (seconds).
  using RealtimeSource = std::function<double()>;
  static void SetRealtimeSource(RealtimeSource source);
  static void Reset();

 private:
  friend class Engine;
  struct State {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
  };
  static State s;
};

}  // namespace engine
