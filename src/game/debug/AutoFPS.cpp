#include "game/debug/AutoFPS.h"

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/app/TimeManager.h"

namespace debug {

namespace {
AutoFPSState& S() { return engine::Context::Current().Get<AutoFPSState>(); }
}  // namespace

engine::Ref<AutoFPS>& AutoFPS::inst() { return S().inst; }

void AutoFPS::ReadSettings(engine::Settings& settings) { settings.Read("MaxFPS", MaxFPS); }

void AutoFPS::OnCreate() { S().inst = engine::Ref<AutoFPS>(this); }

void AutoFPS::OnDestroy() {
  app::TimeManager::Remove(app::TimeManager::Callback(this, &AutoFPS::OnAutoHigh), true);
  if (S().inst.Get() == this) S().inst = engine::Ref<AutoFPS>();
}

void AutoFPS::OnLateUpdate() {
  if (_beCmpt) return;
  // With MaxFPS at 60 a target of 58 counts as short, but 59 does not.
  if (engine::Application::targetFrameRate() < MaxFPS - 1) ++_failCnt;
  const double now = engine::Time::realtimeSinceStartup();
  if (_failCnt < CHECK_CNT && now - _lastCheckTime < CHECK_IVT) return;
  _lastCheckTime = now;
  if (_failCnt < CHECK_CNT) return;
  Turn2Cmpt();
  // The timer is added after Turn2Cmpt, which removes any pending OnAutoHigh; the other way round
  // the restore would be cancelled.
  if (_autoCmptCnt <= 9)
    app::TimeManager::Add(RESTORE_DELAY, app::TimeManager::Callback(this, &AutoFPS::OnAutoHigh), 1);
}

void AutoFPS::Turn2Cmpt() {
  app::TimeManager::Remove(app::TimeManager::Callback(this, &AutoFPS::OnAutoHigh), true);
  engine::Application::SetTargetFrameRate(CMPT_FPS);
  _failCnt = 0;
  _beCmpt = true;
}

void AutoFPS::OnAutoHigh() { TryHighFPS(); }

void AutoFPS::TryHighFPS() {
  app::TimeManager::Remove(app::TimeManager::Callback(this, &AutoFPS::OnAutoHigh), true);
  _beCmpt = false;
  engine::Application::SetTargetFrameRate(MaxFPS);
}

}  // namespace debug
