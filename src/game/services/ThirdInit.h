#pragma once
// The services start-up of the boot scene. Before its first frame it routes
// every hub event through the main-thread dispatcher; Init() (called once by
// the boot set-up after that) runs the chain in a fixed order: the permission
// outpost, the deferred initialiser, the game side of analytics, the hub
// listeners, then Firebase on the main-thread pipeline. When the Firebase
// check is over, whatever its outcome, the bus is told and the ad layer starts
// through calleeInitAd and calleeAppStart, which the boot layer sets.

#include <any>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace services {

class ThirdInit;

// The serving start-up behaviour of the session and the ad layer's start-up hooks.
struct ThirdInitState {
  std::function<void()> initAd;
  std::function<void()> appStart;
  engine::Ref<ThirdInit> inst;
};

class ThirdInit final : public engine::Behaviour {
 public:
  static ThirdInit* inst();

  void Init();
  void InitAfterOutpost();
  // The chain has begun (set once, at the first InitAfterOutpost).
  bool hasInit() const { return _hasInit; }
  // The Firebase check is over, success or failure; stays true.
  bool hasComplete() const { return _hasComplete; }

  // Hub listeners.
  void OnFirebaseInitComplete(const std::any& obj);
  void OnFirebaseInitFail(const std::any& obj);
  void OnFirebaseLoginSuccess(const std::any& obj);
  void OnRmtCfgComplete(const std::any& obj);
  void OnFirebaseCheckOver();
  // Engine log lines of the kinds error, assert and exception go to the
  // facade's crash reports; warnings and plain lines are ignored.
  void OnLogCallback(const std::string& condition, const std::string& stackTrace, engine::LogLevel type);

  // The ad layer's start-up (AdAgent InitAd, then AppStart); empty means no ad layer.
  static std::function<void()>& calleeInitAd();
  static std::function<void()>& calleeAppStart();

 protected:
  // A copy made while one lives does nothing and leaves the instance alone.
  void OnCreate() override;
  void OnStart() override;
  void OnPause(bool paused) override;
  void OnDestroy() override;

 private:
  void InitFirebaseSdk();
  void SubscribeLog();
  bool IsServing() const;

  bool _hasInit = false;
  bool _hasComplete = false;
  int _logHandle = -1;
};

}  // namespace services
