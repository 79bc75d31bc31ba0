#pragma once
// The vocabulary shared by the services facade and its callers: the kinds of
// events its hub raises, the kinds of native SDKs it can start, and the
// payload records those events carry. The numbers are the contract with the
// native bridges and must not change.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/app/ListenerTable.h"

namespace ThirdSdk {

enum class THIRD_EVENT_TYPE : int32_t {
  TET_FIREBASE_CHECK_DEPENDENCIES = 0,
  // Firebase is ready; no payload.
  TET_FIREBASE_INIT_COMPLETE = 1,
  TET_FIREBASE_INIT_FAILURE = 2,
  TET_FIREBASE_LOGIN_UPDATE = 3,
  TET_FIREBASE_LOGIN_SUCCESS = 4,
  TET_FIREBASE_LOGOUT = 5,
  TET_FIREBASE_DEEP_LINK_URL = 6,
  TET_FIREBASE_GET_USER_DATA_FROM_DTTABASE = 7,
  TET_FIREBASE_GET_USER_DATA_FROM_FIRESTORE = 8,
  TET_FB_INIT_COMPLETE = 9,
  TET_FB_LOGIN_SUCCESS = 10,
  TET_FB_SHARE = 11,
  TET_FB_INVITE = 12,
  // Payload: the deep-link URL as std::string.
  TET_FB_DEEP_LINK_URL = 13,
  // Payload: FcmData.
  TET_FCM_MESSAGE = 20,
  // Payload: UTNotifyData, the notification the player tapped.
  TET_NOTIFICATIONS_CLICK = 21,
  TET_NOTIFICATIONS_MESSAGE = 22,
  TET_REMOTE_CONFIG_SUCCESS = 23,
  TET_GOOGLE_LOGIN_FAILURE = 24,
  TET_UMENG_INIT_COMPLETE = 25,
  TET_APPSFLYER_DEEP_LINK_URL = 26,
  TET_BAIDUAD_NOTIFY = 27,
  TET_KOCHAVA_ATTR = 28,
  TET_KOCHAVA_CREATIVE = 29,
  TET_TAURUS_ADS_NOTIFY = 30,
  TET_HUAWEI_ANALYTICS_INIT_COMPLETE = 31,
  // Payload: bool, whether the advertising identifier may be used.
  TET_IDFA_PERMISSION_REQ_COMPLETE = 32,
  TET_IDFA_PERMISSION_REQ_INTERNAL_COMPLETE = 33,
  TET_TENJIN_DEEP_LINK_URL = 34,
  TET_GOOGLE_INSTALL_REFERRER = 35,
};

// The native SDKs InitSdk can start. 3 is not used.
enum class THIRD_SDK_TYPE : int32_t {
  TST_FACEBOOK = 0,
  TST_FIREBASE = 1,
  TST_UTNOTIFICATIONS = 2,
  TST_UMENG = 4,
  TST_BUGLY = 5,
  TST_APPSFLYER = 6,
  TST_KOCHAVA = 7,
  TST_TIKTOK = 8,
  TST_HUAWEI = 9,
  TST_TENJIN = 10,
};

// How a value is written to Firestore.
enum class FIRESTORE_DATA_TYPE : int32_t {
  FSDT_NORMAL = 0,      // store the value unchanged
  FSDT_INCREMENT = 1,   // add the value to the stored number
  FSDT_SERVERTIME = 2,  // store the server's time
};

// Untyped values, as the native bridges hand them over.
using ObjectMap = std::map<std::string, std::any>;
using StringMap = std::map<std::string, std::string>;

// A value to be written to Firestore with its write mode.
class FireStoreData {
 public:
  FireStoreData(FIRESTORE_DATA_TYPE dataType, std::any dataValue)
      : _dataType(dataType), _dataValue(std::move(dataValue)) {}
  FIRESTORE_DATA_TYPE DataType() const { return _dataType; }
  const std::any& DataValue() const { return _dataValue; }

 private:
  FIRESTORE_DATA_TYPE _dataType;
  std::any _dataValue;
};

// A received Cloud Messaging message.
class FcmData {
 public:
  FcmData(std::string notifyBody, StringMap data) : _notifyBody(std::move(notifyBody)), _data(std::move(data)) {}
  const std::string& NotifyBody() const { return _notifyBody; }
  const StringMap& Data() const { return _data; }

 private:
  std::string _notifyBody;
  StringMap _data;
};

// A local notification that was tapped: its id as scheduled and the user data
// attached to it.
class UTNotifyData {
 public:
  UTNotifyData(int32_t id, StringMap data) : _id(id), _data(std::move(data)) {}
  int32_t Id() const { return _id; }
  const StringMap& Data() const { return _data; }

 private:
  int32_t _id;
  StringMap _data;
};

// A hub listener takes the event's payload; an empty std::any is "none".
// Listeners are comparable delegates, so the same one can be removed later.
using ThirdEventListener = app::EventListener;
// Runs an action on the main thread (the main-thread dispatcher's Enqueue).
using ThirdEventMainThread = std::function<void(std::function<void()>)>;
// Asked by the attribution SDK whether an analytics event should also be sent to it.
using CheckSendAnalyticsEventCallback = std::function<bool(const std::string& eventName)>;

}  // namespace ThirdSdk
