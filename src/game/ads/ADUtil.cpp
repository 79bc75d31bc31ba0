#include "game/ads/ADUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "game/ads/ADCenter.h"
#include "game/ads/AdReqCenter.h"

namespace Ad {

namespace {
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

ADUtilState& S() { return engine::Context::Current().Get<ADUtilState>(); }
}  // namespace

std::function<std::shared_ptr<ADUnitBase>(const AdUnitRawData&)>& ADUtil::calleeGenUnit() { return S().genUnit; }
float& ADUtil::realtimeSinceStartup() { return S().realtimeSinceStartup; }
ADExternalHandleDef::calleeString2Int& ADUtil::calleeDailyShowCnt() { return S().dailyShowCnt; }
ADExternalHandleDef::calleeStr2Void& ADUtil::calleeShowOnce4DailySave() { return S().showOnce4DailySave; }
std::vector<ADExternalHandleDef::calleeVoid2Void>& ADUtil::calleeMainTicker() { return S().mainTicker; }
int& ADUtil::ScreenWidth() { return S().screenWidth; }
int& ADUtil::ScreenHeight() { return S().screenHeight; }
float& ADUtil::ScreenDpi() { return S().screenDpi; }
std::string& ADUtil::curCountryCode() { return S().curCountryCode; }
bool& ADUtil::BannerCreateHide() { return S().bannerCreateHide; }
engine::Ref<engine::SceneObject>& ADUtil::rootObj() { return S().rootObj; }
engine::Ref<engine::Behaviour>& ADUtil::rootMono() { return S().rootMono; }
ADExternalHandleDef::calleeCollectAD& ADUtil::calleeADDataCollect() { return S().adDataCollect; }
ADExternalHandleDef::calleeBool2Void& ADUtil::calleeVideoStateChange() { return S().videoStateChange; }
ADExternalHandleDef::calleeVoid2Int& ADUtil::calleeLastGameName() { return S().lastGameName; }
ADExternalHandleDef::calleeFetchMainCamera& ADUtil::calleeFetchMainCamera() { return S().fetchMainCamera; }
ADExternalHandleDef::calleePipelineInovke& ADUtil::calleePipleInvoke() { return S().pipelineInvoke; }
ADExternalHandleDef::calleeVoid2Bool& ADUtil::calleeNativeInterstitialTrap() { return S().nativeInterstitialTrap; }
ADExternalHandleDef::calleeVoid2Void& ADUtil::calleeNativeInterstitialCatchOnce() {
  return S().nativeInterstitialCatchOnce;
}
ADExternalHandleDef::calleeFetchFBBannerHolder& ADUtil::calleeFetchFbBannerHolder() { return S().fetchFbBannerHolder; }
int& ADUtil::STANDARD_DPI() { return S().standardDpi; }

ADUtilState::~ADUtilState() {
  ADUtil::_mainThreadId.Clear();
  ADUtil::calleeMainThread.Clear();
}

AD_CHANNEL ADUtil::Name2AD_CHANNEL(const std::string& name) {
  static const std::pair<const char*, AD_CHANNEL> kTable[] = {{"facebook", AD_CHANNEL::FACEBOOK},
                                                              {"cobalt", AD_CHANNEL::COBALTADS},
                                                              {"adcolony", AD_CHANNEL::ADCOLONY},
                                                              {"mintegral", AD_CHANNEL::MINTEGRAL},
                                                              {"chartboost", AD_CHANNEL::CHARTBOOST},
                                                              {"baidu", AD_CHANNEL::BAIDUAD},
                                                              {"wmad", AD_CHANNEL::WMAD},
                                                              {"iron", AD_CHANNEL::IRON},
                                                              {"applovin", AD_CHANNEL::APPLOVIN},
                                                              {"huawei", AD_CHANNEL::HUAWEI}};
  std::string n = Lower(name);
  for (auto& [text, ch] : kTable)
    if (n == text) return ch;
  // Every other text, "admob" among them, is the default network.
  return AD_CHANNEL::GOOGLE;
}

AD_TYPE ADUtil::Name2AD_TYPE(const std::string& name) {
  static const std::pair<const char*, AD_TYPE> kTable[] = {{"banner", AD_TYPE::BANNER},
                                                           {"interstitial", AD_TYPE::INTERSTITIAL},
                                                           {"reward.video", AD_TYPE::VIDEO},
                                                           {"native", AD_TYPE::NATIVE},
                                                           {"native.interstitial", AD_TYPE::NATIVE_INTERSTITIAL},
                                                           {"native.banner", AD_TYPE::NATIVE_BANNER}};
  std::string n = Lower(name);
  for (auto& [text, type] : kTable)
    if (n == text) return type;
  // Unlike channels, an unknown type gets no default: "Native.Banner" gives NATIVE_BANNER, but
  // "rewarded" gives NONE.
  return AD_TYPE::NONE;
}

void ADUtil::CountryDiffCvt(AdCfg& cfg) {
  const std::string& country = curCountryCode();
  for (AdSceneInfo& scene : cfg.scenes) {
    for (const AdSceneInfo& diff : scene.countries) {
      if (diff.code == country) {
        AdSceneInfo::CvtDiff(scene, diff);
        break;
      }
    }
  }
}

void ADUtil::FormatAdCfg(AdCfg& cfg) {
  CountryDiffCvt(cfg);
  if (cfg.unitStandLoadSec > 0) S().unitLoadOvertimeSec = cfg.unitStandLoadSec;
  for (AdUnitRawData& u : cfg.units) {
    u.FormatInfo();
    if (u.adChannel == AD_CHANNEL::FACEBOOK && u.reqcd == 0) u.reqcd = FACEBOOK_ERROR_REQ_CD;
  }
}

std::shared_ptr<ADUnitBase> ADUtil::GenUnit(const AdUnitRawData& record) {
  auto& gen = calleeGenUnit();
  return gen ? gen(record) : nullptr;
}

void ADUtil::OnUpdate(float secondsSinceStart) {
  ADUtilState& s = S();
  s.realtimeSinceStartup = secondsSinceStart;
  // A snapshot, so a ticker that adds or removes tickers does not upset the walk.
  // Its storage is taken out while in use, so a tick inside a tick has its own.
  std::vector<ADExternalHandleDef::calleeVoid2Void> tickers;
  tickers.swap(s.tickSnapshot);
  tickers.assign(s.mainTicker.begin(), s.mainTicker.end());
  for (auto& t : tickers)
    if (t) t();
  tickers.clear();
  s.tickSnapshot.swap(tickers);
}

float ADUtil::unitLoadOvertimeSec() { return S().unitLoadOvertimeSec; }
int ADUtil::smartBannerFullWidthInDp() { return S().smartBannerFullWidthInDp; }
std::pair<int, int> ADUtil::screenSizeInDP() { return S().screenSizeInDP; }

bool ADUtil::IsUnitLoadOvertime(float startSec) {
  if (startSec <= 0) return false;
  return Now() - startSec > S().unitLoadOvertimeSec;
}

bool ADUtil::IsMainThread() {
  const std::thread::id main = _mainThreadId.Load();
  return main == std::thread::id{} || main == std::this_thread::get_id();
}

void ADUtil::PostMain(std::function<void()> action) {
  if (calleeMainThread.Post(action)) return;
  if (IsMainThread())
    action();
  else
    engine::Log::Error("@ADUtil no main-thread dispatcher: a report from another thread is dropped");
}

std::string ADUtil::DailyKey(const std::string& sceneName, const std::string& groupName) {
  return fmt::format("{0}_{1}", sceneName, groupName);
}

int ADUtil::FetchDailyShowCntInScene(const std::string& sceneName, const std::string& groupName) {
  auto& cnt = calleeDailyShowCnt();
  return cnt ? cnt(DailyKey(sceneName, groupName)) : 0;
}

void ADUtil::ShowOnceInScene4DailySave(const std::string& sceneName, const std::string& groupName) {
  auto& once = calleeShowOnce4DailySave();
  if (once) once(DailyKey(sceneName, groupName));
}

std::string ADUtil::GetSceneCheckResult(const std::string& newResult, const std::string& old) {
  // Ranks "add" above "cd" above "exist": "exist" with "cd" gives "cd". Since "no_group" is not
  // tested, one group's word is enough to replace it.
  if (newResult == "add" || old == "add") return "add";
  if (newResult == "cd" || old == "cd") return "cd";
  return "exist";
}

void ADUtil::Collect(const std::string& evt, const std::string& source, const std::string& unit,
                     const std::string& reason, double loadSec, int64_t game, const std::string& scene,
                     const std::string& group, int32_t adType, int32_t paidType, double paidValue) {
  auto& collect = calleeADDataCollect();
  if (collect) collect(evt, source, unit, reason, loadSec, game, 0, 0, scene, group, adType, paidType, paidValue);
}

void ADUtil::DefaultCollectAD(const std::string&, const std::string&, const std::string&, const std::string&, double,
                              int64_t, int64_t, int64_t, const std::string&, const std::string&, int32_t, int32_t,
                              double) {
  engine::Log::Warning(
      "Please Insert collect function from your game logic to make sure the ad data can be collected!");
}

IFBNativeBannerHolder* ADUtil::DefaultFbBannerHolder() {
  engine::Log::Warning("Please Insert fetch fb banner holder function from your game logic to show fb native banner !");
  return nullptr;
}

void ADUtil::Init(const ADUtilInitArgs& a) {
  _mainThreadId.Set(std::this_thread::get_id());
  ADUtilState& s = S();
  rootObj() = engine::Ref<engine::SceneObject>(a.rootObj);
  rootMono() = engine::Ref<engine::Behaviour>(a.rootMono);
  calleeMainThread.Set(a.mainThread);
  calleeFetchMainCamera() = a.fetchMainCamera;
  calleeADDataCollect() = a.collect ? a.collect : ADExternalHandleDef::calleeCollectAD(&ADUtil::DefaultCollectAD);
  calleeFetchFbBannerHolder() = a.fetchFbBannerHolder
                                    ? a.fetchFbBannerHolder
                                    : ADExternalHandleDef::calleeFetchFBBannerHolder(&ADUtil::DefaultFbBannerHolder);
  ADExternalHandleDef::calleeVoid2Void ticker(AdReqCenter::inst(), &AdReqCenter::OnTicker);
  auto& tickers = calleeMainTicker();
  if (std::find(tickers.begin(), tickers.end(), ticker) == tickers.end()) tickers.push_back(ticker);
  curCountryCode() = a.countryCode;
  ScreenDpi() = a.screenDpi;
  STANDARD_DPI() = a.standDpi;
  BannerCreateHide() = a.bannerCreateHide;
  ScreenWidth() = a.screenWidth;
  ScreenHeight() = a.screenHeight;
  s.smartBannerFullWidthInDp = CalSmartBannerWidthInLandscape();
  s.screenCutoutSize = a.screenCutoutSize;
  s.screenSizeInDP = CalScreenSizeInDP();
  calleePipleInvoke() = a.pipelineInvoke;
}

void ADUtil::CloseAllBanner() { ADCenter::RemoveAllBanner(); }

int ADUtil::Px2Dp(int px) {
  float dpi = ScreenDpi();
  // Without a density there is nothing to scale by; report no size rather than infinity.
  if (dpi <= 0) return 0;
  return static_cast<int>(std::lround(static_cast<float>(px * STANDARD_DPI()) / dpi));
}

int ADUtil::CalSmartBannerWidthInLandscape() { return Px2Dp(ScreenWidth()); }

std::pair<int, int> ADUtil::CalScreenSizeInDP() { return {Px2Dp(ScreenWidth()), Px2Dp(ScreenHeight())}; }

int ADUtil::CalSmartBannerHeightInDp() {
  int h = Px2Dp(ScreenHeight());
  if (h <= 400) return 32;
  if (h >= 720) return 90;
  return 50;
}

void ADUtil::FixNativePosWithScreenCutSize(engine::Transform* tfNativeHolder, float fix) {
  const int cutout = S().screenCutoutSize;
  if (cutout == 0 || tfNativeHolder == nullptr) return;
  engine::Vector3 p = tfNativeHolder->localPosition();
  p.y += static_cast<float>(cutout) * fix;
  tfNativeHolder->SetLocalPosition(p);
}

engine::Camera* ADUtil::validCamera4NativeAd() {
  auto& fetch = calleeFetchMainCamera();
  return fetch ? fetch() : nullptr;
}

}  // namespace Ad
