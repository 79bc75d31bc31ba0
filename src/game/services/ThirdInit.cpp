#include "game/services/ThirdInit.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"
#include "game/app/CodePipeline.h"
#include "game/app/Message.h"
#include "game/app/VelMainThreadDispatcher.h"
#include "game/services/AnalysticsIniter.h"
#include "game/services/AnalysticsUtil.h"
#include "game/services/IDFAOutpost.h"
#include "game/services/ProcrastinateThirdIniter.h"
#include "game/services/ServiceLog.h"
#include "game/services/ThirdSDK.h"

namespace services {

namespace {
ThirdInitState& S() { return engine::Context::Current().Get<ThirdInitState>(); }
}  // namespace

std::function<void()>& ThirdInit::calleeInitAd() { return S().initAd; }
std::function<void()>& ThirdInit::calleeAppStart() { return S().appStart; }

ThirdInit* ThirdInit::inst() { return S().inst.Get(); }
bool ThirdInit::IsServing() const { return S().inst.Get() == this; }

using ThirdSdk::THIRD_EVENT_TYPE;
using ThirdSdk::ThirdEventListener;
using ThirdSdk::ThirdSDK;

void ThirdInit::OnCreate() {
  // A copy made while one lives (a second boot scene) never serves: the live
  // one keeps the instance and its chain.
  if (S().inst) return;
  S().inst = engine::Ref<ThirdInit>(this);
}

void ThirdInit::OnStart() {
  if (!IsServing()) return;
  // From here on every hub event reaches its listeners on the main thread,
  // in a later step than the one that raised it.
  ThirdSDK::inst().InitEvent(&app::VelMainThreadDispatcher::Enqueue);
}

void ThirdInit::Init() { IDFAOutpost::inst().Init(app::DelegateDef::calleeVoid(this, &ThirdInit::InitAfterOutpost)); }

void ThirdInit::InitAfterOutpost() {
  if (_hasInit) return;
  // Set before any of the steps below, so a repeated or nested call returns at once and no
  // listener or pipeline step is added again.
  _hasInit = true;
  ProcrastinateThirdIniter::inst().Init(false);
  AnalysticsIniter::inst().Init(&sceneObject());
  ThirdSDK& sdk = ThirdSDK::inst();
  // The listeners go in before InitFirebaseSdk is queued, because the hub drops an event whose
  // kind has no listener when it is delivered.
  sdk.AddListener(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE,
                  ThirdEventListener(this, &ThirdInit::OnFirebaseInitComplete));
  sdk.AddListener(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_FAILURE,
                  ThirdEventListener(this, &ThirdInit::OnFirebaseInitFail));
  sdk.AddListener(THIRD_EVENT_TYPE::TET_FIREBASE_LOGIN_SUCCESS,
                  ThirdEventListener(this, &ThirdInit::OnFirebaseLoginSuccess));
  sdk.AddListener(THIRD_EVENT_TYPE::TET_REMOTE_CONFIG_SUCCESS, ThirdEventListener(this, &ThirdInit::OnRmtCfgComplete));
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid(this, &ThirdInit::InitFirebaseSdk));
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid(this, &ThirdInit::SubscribeLog));
}

void ThirdInit::InitFirebaseSdk() { ThirdSDK::inst().InitSdk(ThirdSdk::THIRD_SDK_TYPE::TST_FIREBASE, &sceneObject()); }

void ThirdInit::SubscribeLog() {
  // A handle of 0 or more means subscribed. A second subscription would record each error twice
  // and overwrite the first handle, which OnDestroy needs.
  if (_logHandle >= 0) return;
  _logHandle = engine::Log::AddListener([this](const std::string& text, const std::string& stack,
                                               engine::LogLevel level) { OnLogCallback(text, stack, level); });
}

void ThirdInit::OnFirebaseInitComplete(const std::any&) {
  ServiceLog::Log("OnFirebaseInitComplete and now try to LoginAnonymous");
  AnalysticsUtil::CollectEvent("FIREBASE_INIT_COMPLETE");
  AnalysticsIniter::inst().OnFireBaseReady();
  OnFirebaseCheckOver();
}

void ThirdInit::OnFirebaseInitFail(const std::any&) { OnFirebaseCheckOver(); }

void ThirdInit::OnFirebaseCheckOver() {
  // The check is over once: a second report (a native SDK that reports both
  // outcomes, or twice) must not start the ad layer again.
  if (_hasComplete) return;
  _hasComplete = true;
  app::Message::Send(app::MsgType::LOBBY_THIRD_INIT_COMPLETE);
  if (const auto& initAd = S().initAd) initAd();
  if (const auto& appStart = S().appStart) appStart();
}

void ThirdInit::OnFirebaseLoginSuccess(const std::any&) {
  AnalysticsUtil::uid() = ThirdSDK::inst().GetUserId();
  AnalysticsUtil::CollectEvent("FIREBASE_LOGIN_SUCCESS");
}

void ThirdInit::OnRmtCfgComplete(const std::any&) {}

void ThirdInit::OnLogCallback(const std::string& condition, const std::string& stackTrace, engine::LogLevel type) {
  if (type != engine::LogLevel::Error && type != engine::LogLevel::Assert && type != engine::LogLevel::Exception)
    return;
  ThirdSDK::inst().RecordException(engine::LogLevelName(type), condition, stackTrace);
}

void ThirdInit::OnPause(bool paused) {
  if (!paused && _hasInit && IsServing()) ThirdSDK::inst().OnActive();
}

void ThirdInit::OnDestroy() {
  if (_logHandle >= 0) engine::Log::RemoveListener(_logHandle);
  _logHandle = -1;
  if (IsServing()) S().inst = engine::Ref<ThirdInit>();
}

}  // namespace services
