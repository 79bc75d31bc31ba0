#pragma once
// Class-level helpers and settings of the ad layer: name tables and document
// normalisation, the unit factory, the ad clock and load time-out, the daily
// counter keys, screen metrics for banner sizing, and the hooks the ad agent
// installs at start-up. Main thread, except the few calls marked otherwise.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ClassState.h"
#include "engine/Object.h"
#include "game/ads/ADExternalHandleDef.h"
#include "game/ads/AdCfg.h"

namespace engine {
class SceneObject;
class Behaviour;
class Transform;
}  // namespace engine

namespace Ad {

// The id of the thread that started the ad layer. Unlike the other
// class-level fields it is read from any thread (network reports ask where
// they are), so it is an atomic that a read never writes; only Set, on the
// main thread, joins the session, which puts it back to "no thread" when the
// session ends.
class MainThreadMark final : public engine::ClassFieldBase {
 public:
  // Main thread.
  void Set(std::thread::id id) {
    if (Stale()) Join();
    _id.store(id);
  }
  // Any thread.
  std::thread::id Load() const { return _id.load(); }

 private:
  void Clear() override { _id.store(std::thread::id{}); }
  std::atomic<std::thread::id> _id{};
};

// What ADUtil::Init needs, in one record.
struct ADUtilInitArgs {
  engine::SceneObject* rootObj = nullptr;
  engine::Behaviour* rootMono = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  float screenDpi = 0;
  std::string countryCode;
  ADExternalHandleDef::calleeMainThread mainThread;
  ADExternalHandleDef::calleeFetchMainCamera fetchMainCamera;
  ADExternalHandleDef::calleeCollectAD collect;
  ADExternalHandleDef::calleeFetchFBBannerHolder fetchFbBannerHolder;
  int screenCutoutSize = 0;
  int standDpi = 160;
  bool bannerCreateHide = false;
  ADExternalHandleDef::calleePipelineInovke pipelineInvoke;
};

class ADUtil {
 public:
  static inline const float FACEBOOK_ERROR_REQ_CD = 35.0f;
  static inline const float DEFAULT_UNIT_LOAD_OVERTIME_SEC = 60.0f;

  // --- names and normalisation ---
  static AD_CHANNEL Name2AD_CHANNEL(const std::string& name);
  static AD_TYPE Name2AD_TYPE(const std::string& name);
  // Applies the first matching country override of each scene.
  static void CountryDiffCvt(AdCfg& cfg);
  // Country overrides, the load time-out and the unit records' decoded fields.
  static void FormatAdCfg(AdCfg& cfg);

  // --- units ---
  // The network unit for a record, or none when no channel serves it.
  static std::shared_ptr<ADUnitBase> GenUnit(const AdUnitRawData& record);
  // Where network channels plug in; empty means there are no network units.
  static inline engine::ClassField<std::function<std::shared_ptr<ADUnitBase>(const AdUnitRawData&)>> calleeGenUnit;

  // --- clock, time-out, threads ---
  static void OnUpdate(float secondsSinceStart);
  static float Now() { return realtimeSinceStartup; }
  static bool IsUnitLoadOvertime(float startSec);
  static float unitLoadOvertimeSec() { return _unitLoadOvertimeSec; }
  // True on the thread that started the ad layer (or before it started). Any thread.
  static bool IsMainThread();
  // Runs the action on the main thread through calleeMainThread; runs it now
  // when no dispatcher is installed and the caller is the main thread.
  static void PostMain(std::function<void()> action);

  // --- daily counters and scene results ---
  static std::string DailyKey(const std::string& sceneName, const std::string& groupName);
  static int FetchDailyShowCntInScene(const std::string& sceneName, const std::string& groupName);
  static void ShowOnceInScene4DailySave(const std::string& sceneName, const std::string& groupName);
  static std::string GetSceneCheckResult(const std::string& newResult, const std::string& old);

  // --- analytics ---
  static void Collect(const std::string& evt, const std::string& source, const std::string& unit,
                      const std::string& reason, double loadSec, int64_t game, const std::string& scene,
                      const std::string& group, int32_t adType, int32_t paidType, double paidValue);

  // --- start-up and screen metrics ---
  static void Init(const ADUtilInitArgs& args);
  static void CloseAllBanner();
  static int CalSmartBannerWidthInLandscape();
  static std::pair<int, int> CalScreenSizeInDP();
  static int CalSmartBannerHeightInDp();
  static void FixNativePosWithScreenCutSize(engine::Transform* tfNativeHolder, float fix);
  static engine::Camera* validCamera4NativeAd();
  static void DevAdmobTestDevice(const std::string&) {}
  static void DevFbTestDevice(const std::string&) {}
  static int smartBannerFullWidthInDp() { return _smartBannerFullWidthInDp; }
  static std::pair<int, int> screenSizeInDP() { return _screenSizeInDP; }

  // --- class-level state ---
  static inline engine::ClassField<float> realtimeSinceStartup{0.0f};
  static inline engine::ClassField<ADExternalHandleDef::calleeString2Int> calleeDailyShowCnt;
  static inline engine::ClassField<ADExternalHandleDef::calleeStr2Void> calleeShowOnce4DailySave;
  // Every callback here runs once per ad tick.
  static inline engine::ClassField<std::vector<ADExternalHandleDef::calleeVoid2Void>> calleeMainTicker;

  static inline engine::ClassField<int> ScreenWidth{0};
  static inline engine::ClassField<int> ScreenHeight{0};
  static inline engine::ClassField<float> ScreenDpi{0.0f};
  static inline engine::ClassField<std::string> curCountryCode;
  static inline engine::ClassField<bool> BannerCreateHide{false};
  static inline engine::ClassField<engine::Ref<engine::SceneObject>> rootObj;
  static inline engine::ClassField<engine::Ref<engine::Behaviour>> rootMono;
  static inline engine::ClassField<ADExternalHandleDef::calleeCollectAD> calleeADDataCollect;
  static inline engine::ClassField<ADExternalHandleDef::calleeMainThread> calleeMainThread;
  static inline engine::ClassField<ADExternalHandleDef::calleeBool2Void> calleeVideoStateChange;
  static inline engine::ClassField<ADExternalHandleDef::calleeVoid2Int> calleeLastGameName;
  static inline engine::ClassField<ADExternalHandleDef::calleeFetchMainCamera> calleeFetchMainCamera;
  static inline engine::ClassField<ADExternalHandleDef::calleePipelineInovke> calleePipleInvoke;
  static inline engine::ClassField<ADExternalHandleDef::calleeVoid2Bool> calleeNativeInterstitialTrap;
  static inline engine::ClassField<ADExternalHandleDef::calleeVoid2Void> calleeNativeInterstitialCatchOnce;
  static inline engine::ClassField<ADExternalHandleDef::calleeFetchFBBannerHolder> calleeFetchFbBannerHolder;
  static inline engine::ClassField<int> STANDARD_DPI{160};

 private:
  // The tick's snapshot of calleeMainTicker, kept between ticks so a steady tick allocates nothing.
  static inline engine::ClassField<std::vector<ADExternalHandleDef::calleeVoid2Void>> _tickSnapshot;
  static void DefaultCollectAD(const std::string&, const std::string&, const std::string&, const std::string&, double,
                               int64_t, int64_t, int64_t, const std::string&, const std::string&, int32_t, int32_t,
                               double);
  static IFBNativeBannerHolder* DefaultFbBannerHolder();
  // Integer pixels scaled to density-independent units, rounded half up.
  static int Px2Dp(int px);

  static inline engine::ClassField<float> _unitLoadOvertimeSec{DEFAULT_UNIT_LOAD_OVERTIME_SEC};
  static inline MainThreadMark _mainThreadId;
  static inline engine::ClassField<int> _smartBannerFullWidthInDp{0};
  static inline engine::ClassField<std::pair<int, int>> _screenSizeInDP{0, 0};
  static inline engine::ClassField<int> _screenCutoutSize{0};
};

}  // namespace Ad
