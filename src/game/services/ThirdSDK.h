#pragma once
// The one facade over the native services of outside providers: Firebase
// (analytics, remote configuration, authentication, realtime database,
// Firestore, Cloud Messaging), Facebook (sharing, invitations, deep links),
// local notifications, UMeng, Bugly, AppsFlyer, Kochava, TikTok, Huawei,
// Tenjin, device queries and the advertising-identifier permission.
//
// This build carries no native SDK, so every operation answers locally with
// the fixed result documented beside it. Three operations raise the events the
// start-up chain waits for (Init, InitSdk for Firebase, RequestIDFAPermission).
// On the desktop, analytics events and screen names are written to a local
// file (LocalAnalyticsSink) so a developer can read what a phone would send.
//
// The operations are virtual: a phone build attaches its native bridge by
// deriving from this class, overriding what its SDKs serve, and attaching the
// bridge before anything uses the facade. Callers rely only on the results and
// events stated here.
//
// Sections: life cycle and events; realtime database and Firestore;
// authentication; remote configuration; analytics; social; notifications;
// messaging and crash reports; attribution; device; permission.

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/app/DateTime.h"
#include "game/services/ThirdSdkTypes.h"

namespace engine {
class SceneObject;
}

namespace ThirdSdk {

class LocalAnalyticsSink;

// The local answers ignore their arguments; the names stay to document what a
// native bridge receives.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class ThirdSDK {
 public:
  // The facade of this process, created on first use.
  static ThirdSDK& inst();
  // Replaces the local facade by a native bridge. Only before the facade's
  // first use: callers keep the instance they got, so a later swap is refused
  // with the warning "@ThirdSDK attach refused: the facade is already in use".
  static bool Attach(std::unique_ptr<ThirdSDK> bridge);

  ThirdSDK();
  virtual ~ThirdSDK();
  ThirdSDK(const ThirdSDK&) = delete;
  ThirdSDK& operator=(const ThirdSDK&) = delete;

  // --- life cycle and events ---
  // Raises TET_FIREBASE_INIT_COMPLETE, no payload.
  virtual void Init(engine::SceneObject* rootObj);
  // For TST_FIREBASE raises TET_FIREBASE_INIT_COMPLETE (no payload); any other
  // kind has nothing to start here.
  virtual void InitSdk(THIRD_SDK_TYPE sdkType, engine::SceneObject* rootObj);
  // Hands the main-thread callback to the hub (the first one wins).
  virtual void InitEvent(const ThirdEventMainThread& mainThread);
  // The application came back from pause: nothing.
  virtual void OnActive() {}
  // Forwarded to the hub.
  void AddListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener);
  void RemoveListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener);

  // --- realtime database: nothing ---
  virtual void SetDataBaseUrl(const std::string& dataUrl, const std::string& rootName) {}
  virtual void SaveDataToDatabase(const ObjectMap& upData, bool deleteBeforeSave) {}
  virtual void GetDataFromDatabase() {}

  // --- Firestore ---
  virtual void CreateDocRefToFirestore(const std::string& collectName, const std::string& docKey) {}
  virtual void SetFireStoreCollectName(const std::vector<std::string>& collectNameList) {}
  virtual void GetDataFromFirestore(const std::string& docKey, bool fromCache) {}
  // Both saves report success at once through the callback (if any).
  virtual void SaveDataToFirestore(const std::string& docKey, const std::map<std::string, FireStoreData>& saveDict,
                                   bool isSetData, const std::function<void(bool)>& callback);
  virtual void SaveDataToFirestore(const std::string& docKey, const std::string& saveKey, const FireStoreData& saveData,
                                   bool isSetData, const std::function<void(bool)>& callback);

  // --- authentication: never logged in; names, ids and tokens are "" ---
  virtual bool HasLoggedin() { return false; }
  virtual std::string GetDisplayName() { return ""; }
  virtual std::string GetUserId() { return ""; }
  virtual std::string GetUserToken() { return ""; }
  virtual void LoginWithGoogle(const std::string& webClientId) {}
  virtual void LoginWithFacebook() {}
  virtual void LoginWithTwitter() {}
  virtual void LoginAnonymous() {}
  virtual void SignOut(bool force) {}

  // --- remote configuration: holds nothing ---
  virtual void SetRemoteConfig(const ObjectMap& dictCfg) {}
  virtual void AddRemoteConfig(const std::string& key, const std::any& value) {}
  virtual void FetchRemoteConfig() {}
  virtual bool HasRemoteConfig(const std::string& key) { return false; }
  // The service's text under a key; none when it holds nothing there.
  virtual std::optional<std::string> GetRemoteConfigText(const std::string& key) { return std::nullopt; }
  // The value under a key as T: the empty value of T when the service holds
  // nothing there or the text is not a T. Text is asked for as
  // std::optional<std::string>, whose empty value is none.
  template <class T>
  requires(std::same_as<T, std::optional<std::string>> || std::same_as<T, bool> || std::is_arithmetic_v<T>) T
      GetRemoteConfigValue(const std::string& key);

  // --- analytics ---
  // On the desktop the event goes to the local sink. The parameters may be
  // none. A parameter of a type the services cannot carry (anything but text,
  // bool and numbers) throws std::invalid_argument and nothing is written.
  virtual void SendAnalyticsEvent(const std::string& eventName, const ObjectMap* dicParam);
  virtual void SetUserProperty(const std::string& name, const std::string& property) {}
  // On the desktop the screen goes to the local sink.
  virtual void SetAnalyticsCurrentScreen(const std::string& screenName, const std::string& screenClass);
  virtual void StartAnalyticsLevel(const std::string& level) {}
  virtual void FinishAnalyticsLevel(const std::string& level) {}
  virtual void SetIgnoreEvent(const std::string& ignoreStr) {}
  virtual bool IsFirebaseAvaliable() { return false; }
  // The desktop sink; tests and tools read its file.
  LocalAnalyticsSink& analyticsSink() { return *_analyticsSink; }

  // --- social: nothing ---
  virtual void Share(const std::string& contentURL, const std::string& contentTitle,
                     const std::string& contentDescription, const std::string& photoURL) {}
  virtual void Invite(const std::string& message) {}

  // --- local notifications: nothing is scheduled ---
  virtual void ScheduleNotification(int32_t id, const app::DateTime& triggerDateTime, const std::string& title,
                                    const std::string& text, const StringMap& userData) {}
  virtual void ScheduleNotification(int32_t id, int32_t triggerInSeconds, const std::string& title,
                                    const std::string& text, const StringMap& userData) {}
  virtual void ScheduleNotificationRepeating(int32_t id, const app::DateTime& firstTriggerDateTime,
                                             int32_t intervalSeconds, const std::string& title, const std::string& text,
                                             const StringMap& userData) {}
  virtual void ScheduleNotificationRepeatingByDay(int32_t id, const app::DateTime& firstTriggerDateTime,
                                                  const std::string& title, const std::string& text,
                                                  const StringMap& userData) {}
  virtual void CancelNotification(int32_t id) {}
  virtual void SetNotificationInitParams(bool willHandleReceivedNotifications, bool cleanAllWhileInit) {}

  // --- messaging and crash reports: nothing ---
  virtual void SubscribeFcmMessage(const std::string& topic) {}
  virtual void UnsubscribeFcmMessage(const std::string& topic) {}
  virtual void RecordException(const std::string& name, const std::string& reason, const std::string& stackTrace) {}
  virtual void SetBuglyConfig(const std::string& appId) {}

  // --- attribution: nothing ---
  virtual void SetUMengConfig(const std::string& appKey, const std::string& channelId) {}
  virtual void SetAppsFlyerConfig(const std::string& appsFlyerKey, const std::string& appId) {}
  virtual void SetAppsFlyerCheckEventCallback(const CheckSendAnalyticsEventCallback& callback) {}
  virtual void StopAppsFlyerTrack() {}
  virtual void SetKochavaConfig(const std::string& appGuid, bool needGetAttr) {}
  virtual void SetTiktokConfig(const std::string& appId, const std::string& appName) {}
  virtual void SetTenjinConfig(const std::string& apiKey) {}
  virtual void GetGoogleInstallReferrerInfo() {}
  virtual void DelayGetTenjinDeeplink() {}

  // --- device ---
  // The SIM or network country: "" (no carrier on the desktop).
  virtual std::string GetCurCountryCode() { return ""; }
  // The country the device is set up for, two upper-case letters. On the
  // desktop it is the territory of the session's locale ("ms_MY.UTF-8" gives
  // "MY"); "" when the locale names none.
  virtual std::string GetCurFixedCountryCode();
  virtual int32_t GetStandDpi() { return 160; }
  virtual bool HasCutoutInScreen() { return false; }
  virtual bool HasBangs() { return false; }
  virtual int32_t GetCutoutSize() { return 0; }
  virtual int32_t GetBangsHeight() { return 0; }

  // --- permission ---
  // Raises TET_IDFA_PERMISSION_REQ_COMPLETE with the payload false: there is
  // no advertising identifier to grant here.
  virtual void RequestIDFAPermission();

  // The territory of a locale name in either the POSIX form
  // "language[_TERRITORY][.codeset][@modifier]" or the tag form
  // "language[-Script][-REGION]", upper case; "" when it names none.
  static std::string TerritoryOfLocale(const std::string& locale);

 private:
  std::unique_ptr<LocalAnalyticsSink> _analyticsSink;
};

#pragma GCC diagnostic pop

template <class T>
requires(std::same_as<T, std::optional<std::string>> || std::same_as<T, bool> ||
         std::is_arithmetic_v<T>) T ThirdSDK::GetRemoteConfigValue(const std::string& key) {
  std::optional<std::string> text = GetRemoteConfigText(key);
  if constexpr (std::same_as<T, std::optional<std::string>>) {
    return text;
  } else if constexpr (std::same_as<T, bool>) {
    return text && (*text == "1" || *text == "true");
  } else {
    if (!text) return T{};
    T value{};
    try {
      size_t used = 0;
      if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(std::stod(*text, &used));
      } else {
        value = static_cast<T>(std::stoll(*text, &used));
      }
      if (used != text->size()) return T{};
    } catch (const std::exception&) {
      return T{};
    }
    return value;
  }
}

}  // namespace ThirdSdk
