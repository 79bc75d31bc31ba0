#pragma once
// Class-level helpers and settings of the ad layer: name tables and document
// normalisation, the unit factory, the ad clock and load time-out, the daily
// counter keys, screen metrics for banner sizing, and the hooks the ad agent
// installs at start-up. Main thread, except the few calls marked otherwise.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "game/ads/ADExternalHandleDef.h"
#include "game/ads/AdCfg.h"

namespace engine {
class SceneObject;
class Behaviour;
class Transform;
}  // namespace engine

namespace Ad {

// The id of the thread that started the ad layer. Unlike the rest of the
// ad layer's state it is read from any thread (network reports ask where they
// are), so it lives outside the context as an atomic; Init sets it on the main
// thread and the ad layer's state puts it back to "no thread" when it goes
// with the engine.
class MainThreadMark {
 public:
  // Main thread.
  void Set(std::thread::id id) { _id.store(id); }
  void Clear() { _id.store(std::thread::id{}); }
  // Any thread.
  std::thread::id Load() const { return _id.load(); }

 private:
  std::atomic<std::thread::id> _id{};
};

// The ad layer's main-thread post hook. Network reports made on other threads
// hop over through it, so like the mark it lives outside the context, behind a
// mutex; Init installs it on the main thread and the ad layer's state drops it
// when it goes with the engine.
class MainThreadPost {
 public:
  // Main thread.
  void Set(ADExternalHandleDef::calleeMainThread post) {
    std::lock_guard lock(_mutex);
    _post = std::move(post);
  }
  void Clear() { Set(nullptr); }
  // Any thread: hands the action to the hook; false when none is installed.
  bool Post(std::function<void()>& action) const {
    ADExternalHandleDef::calleeMainThread post;
    {
      std::lock_guard lock(_mutex);
      post = _post;
    }
    if (!post) return false;
    post(std::move(action));
    return true;
  }

 private:
  mutable std::mutex _mutex;
  ADExternalHandleDef::calleeMainThread _post;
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

// The ad layer's settings and hooks for one engine: the ad clock, the hooks
// the agent and the game install (unit maker, daily counters, tickers,
// analytics, camera, pipeline, native traps, banner holder), the screen
// metrics and country for banner sizing, the load time-out and the banner
// sizes derived at start-up. ADUtil names the public ones.
struct ADUtilState {
  std::function<std::shared_ptr<ADUnitBase>(const AdUnitRawData&)> genUnit;
  float realtimeSinceStartup = 0.0f;
  ADExternalHandleDef::calleeString2Int dailyShowCnt;
  ADExternalHandleDef::calleeStr2Void showOnce4DailySave;
  std::vector<ADExternalHandleDef::calleeVoid2Void> mainTicker;
  int screenWidth = 0;
  int screenHeight = 0;
  float screenDpi = 0.0f;
  std::string curCountryCode;
  bool bannerCreateHide = false;
  engine::Ref<engine::SceneObject> rootObj;
  engine::Ref<engine::Behaviour> rootMono;
  ADExternalHandleDef::calleeCollectAD adDataCollect;
  ADExternalHandleDef::calleeBool2Void videoStateChange;
  ADExternalHandleDef::calleeVoid2Int lastGameName;
  ADExternalHandleDef::calleeFetchMainCamera fetchMainCamera;
  ADExternalHandleDef::calleePipelineInovke pipelineInvoke;
  ADExternalHandleDef::calleeVoid2Bool nativeInterstitialTrap;
  ADExternalHandleDef::calleeVoid2Void nativeInterstitialCatchOnce;
  ADExternalHandleDef::calleeFetchFBBannerHolder fetchFbBannerHolder;
  int standardDpi = 160;
  // The tick's snapshot of mainTicker, kept between ticks so a steady tick allocates nothing.
  std::vector<ADExternalHandleDef::calleeVoid2Void> tickSnapshot;
  float unitLoadOvertimeSec = 60.0f;  // ADUtil::DEFAULT_UNIT_LOAD_OVERTIME_SEC
  int smartBannerFullWidthInDp = 0;
  std::pair<int, int> screenSizeInDP{0, 0};
  int screenCutoutSize = 0;

  ADUtilState() = default;
  ADUtilState(const ADUtilState&) = delete;
  ADUtilState& operator=(const ADUtilState&) = delete;
  // Going with its engine, it also clears the main-thread mark and post hook
  // Init set outside the context.
  ~ADUtilState();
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
  static std::function<std::shared_ptr<ADUnitBase>(const AdUnitRawData&)>& calleeGenUnit();

  // --- clock, time-out, threads ---
  static void OnUpdate(float secondsSinceStart);
  static float Now() { return realtimeSinceStartup(); }
  static bool IsUnitLoadOvertime(float startSec);
  static float unitLoadOvertimeSec();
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
  static int smartBannerFullWidthInDp();
  static std::pair<int, int> screenSizeInDP();

  // --- settings and hooks (in the current engine's context) ---
  static float& realtimeSinceStartup();
  static ADExternalHandleDef::calleeString2Int& calleeDailyShowCnt();
  static ADExternalHandleDef::calleeStr2Void& calleeShowOnce4DailySave();
  // Every callback here runs once per ad tick.
  static std::vector<ADExternalHandleDef::calleeVoid2Void>& calleeMainTicker();

  static int& ScreenWidth();
  static int& ScreenHeight();
  static float& ScreenDpi();
  static std::string& curCountryCode();
  static bool& BannerCreateHide();
  static engine::Ref<engine::SceneObject>& rootObj();
  static engine::Ref<engine::Behaviour>& rootMono();
  static ADExternalHandleDef::calleeCollectAD& calleeADDataCollect();
  static ADExternalHandleDef::calleeBool2Void& calleeVideoStateChange();
  static ADExternalHandleDef::calleeVoid2Int& calleeLastGameName();
  static ADExternalHandleDef::calleeFetchMainCamera& calleeFetchMainCamera();
  static ADExternalHandleDef::calleePipelineInovke& calleePipleInvoke();
  static ADExternalHandleDef::calleeVoid2Bool& calleeNativeInterstitialTrap();
  static ADExternalHandleDef::calleeVoid2Void& calleeNativeInterstitialCatchOnce();
  static ADExternalHandleDef::calleeFetchFBBannerHolder& calleeFetchFbBannerHolder();
  static int& STANDARD_DPI();
  // Outside the context: read from any thread.
  static inline MainThreadPost calleeMainThread;

 private:
  static void DefaultCollectAD(const std::string&, const std::string&, const std::string&, const std::string&, double,
                               int64_t, int64_t, int64_t, const std::string&, const std::string&, int32_t, int32_t,
                               double);
  static IFBNativeBannerHolder* DefaultFbBannerHolder();
  // Integer pixels scaled to density-independent units, rounded half up.
  static int Px2Dp(int px);

  friend struct ADUtilState;
  // Outside the context: read from any thread.
  static inline MainThreadMark _mainThreadId;
};

}  // namespace Ad
