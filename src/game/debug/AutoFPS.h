#pragma once
// The frame-rate governor: when the engine's target frame rate keeps falling
// short of MaxFPS it drops to a compatible 45 frames per second for a minute,
// then aims high again. It watches the target setting, not a measured rate.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"

namespace debug {

class AutoFPS;

// The newest governor of the session.
struct AutoFPSState {
  engine::Ref<AutoFPS> inst;
};

class AutoFPS final : public engine::Behaviour {
 public:
  static engine::Ref<AutoFPS>& inst();

  static constexpr int32_t CMPT_FPS = 45;
  static constexpr int32_t CHECK_CNT = 50;
  static constexpr float CHECK_IVT = 15.0f;  // seconds of real time between checkpoints
  static constexpr float RESTORE_DELAY = 60.0f;

  int32_t MaxFPS = 60;

  // Leaves the reduced mode and aims for MaxFPS again.
  void TryHighFPS();

  bool beCmpt() const { return _beCmpt; }
  int32_t failCnt() const { return _failCnt; }

  void ReadSettings(engine::Settings& settings) override;
  void OnCreate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void Turn2Cmpt();
  void OnAutoHigh();

  int32_t _failCnt = 0;
  double _lastCheckTime = 0.0;
  bool _beCmpt = false;
  // Limit for automatic restores; kept at 0, so every reduction is undone after a minute.
  int32_t _autoCmptCnt = 0;
};

}  // namespace debug
