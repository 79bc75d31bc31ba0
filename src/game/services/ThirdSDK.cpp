#include "game/services/ThirdSDK.h"

#include <algorithm>
#include <cctype>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/localisation/LangueTool.h"
#include "game/services/LocalAnalyticsSink.h"
#include "game/services/ThirdEvent.h"

namespace ThirdSdk {

namespace {
// The facade of the session: the built-in one made on first use, or the bridge installed in its place.
struct ThirdSDKState {
  std::shared_ptr<ThirdSDK> inst;
};
ThirdSDKState& S() { return engine::Context::Current().Get<ThirdSDKState>(); }
}  // namespace

ThirdSDK& ThirdSDK::inst() {
  std::shared_ptr<ThirdSDK>& made = S().inst;
  if (!made) made = std::make_shared<ThirdSDK>();
  return *made;
}

bool ThirdSDK::Attach(std::unique_ptr<ThirdSDK> bridge) {
  ThirdSDKState& s = S();
  if (!bridge) return false;
  VAVU_CHECK_AT(Warning, !s.inst, "@ThirdSDK attach refused: the facade is already in use", false);
  s.inst = std::shared_ptr<ThirdSDK>(std::move(bridge));
  return true;
}

ThirdSDK::ThirdSDK() : _analyticsSink(std::make_unique<LocalAnalyticsSink>()) {}
// Defined here because the header only forward-declares LocalAnalyticsSink, and deleting it
// through the unique_ptr needs the complete type.
ThirdSDK::~ThirdSDK() = default;

// --- life cycle and events ---------------------------------------------------

void ThirdSDK::Init(engine::SceneObject*) {
  // Without a stored main-thread callback the listeners run inside this call; with one they run
  // when the queued action does.
  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE);
}

void ThirdSDK::InitSdk(THIRD_SDK_TYPE sdkType, engine::SceneObject*) {
  if (sdkType == THIRD_SDK_TYPE::TST_FIREBASE)
    ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE);
}

void ThirdSDK::InitEvent(const ThirdEventMainThread& mainThread) { ThirdEvent::inst().Init(mainThread); }

void ThirdSDK::AddListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener) {
  ThirdEvent::inst().AddListener(eventType, listener);
}

void ThirdSDK::RemoveListener(THIRD_EVENT_TYPE eventType, const ThirdEventListener& listener) {
  ThirdEvent::inst().RemoveListener(eventType, listener);
}

// --- Firestore ---------------------------------------------------------------

void ThirdSDK::SaveDataToFirestore(const std::string&, const std::map<std::string, FireStoreData>&, bool,
                                   const std::function<void(bool)>& callback) {
  // Runs before the save returns, so whatever the callback touches must be ready before the call.
  if (callback) callback(true);
}

void ThirdSDK::SaveDataToFirestore(const std::string&, const std::string&, const FireStoreData&, bool,
                                   const std::function<void(bool)>& callback) {
  if (callback) callback(true);
}

// --- analytics ---------------------------------------------------------------

void ThirdSDK::SendAnalyticsEvent(const std::string& eventName, const ObjectMap* dicParam) {
  _analyticsSink->WriteEvent(eventName, dicParam);
}

void ThirdSDK::SetAnalyticsCurrentScreen(const std::string& screenName, const std::string& screenClass) {
  _analyticsSink->WriteScreen(screenName, screenClass);
}

// --- device and permission ---------------------------------------------------

std::string ThirdSDK::GetCurFixedCountryCode() { return TerritoryOfLocale(localisation::LangueTool::DesktopLocale()); }

void ThirdSDK::RequestIDFAPermission() {
  // The payload holds a bool, so a listener must read it as bool; std::any_cast to another type
  // such as int throws.
  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_IDFA_PERMISSION_REQ_COMPLETE, std::any(false));
}

std::string ThirdSDK::TerritoryOfLocale(const std::string& locale) {
  // The modifier and then the codeset are cut off first. Left in place, the codeset of
  // "ms_MY.UTF-8" would make the subtag "MY.UTF", which is too long to match.
  std::string name = locale.substr(0, locale.find('@'));
  name = name.substr(0, name.find('.'));
  // The territory is the first later subtag of two letters (or three digits,
  // which name regions, not countries, and so give none).
  size_t start = name.find_first_of("_-");
  // Starts at the first separator, so the language itself is never tested and a plain "ms" gives
  // "". For "zh-Hant-TW" the first part is "Hant", skipped for its four letters, and the next is
  // "TW", which is returned.
  while (start != std::string::npos) {
    size_t end = name.find_first_of("_-", start + 1);
    std::string part = name.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // The casts matter: std::isalpha is undefined for a negative char, which a byte outside ASCII
    // can be.
    if (part.size() == 2 && std::isalpha(static_cast<unsigned char>(part[0])) &&
        std::isalpha(static_cast<unsigned char>(part[1]))) {
      std::transform(part.begin(), part.end(), part.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      return part;
    }
    // The end of this subtag is the separator before the next one; npos after the last subtag ends
    // the loop.
    start = end;
  }
  return "";
}

}  // namespace ThirdSdk
