#pragma once
// The game side of local notifications: once started, it notes that the
// application was opened from a tapped notification and takes the picture id
// out of the notification's data, so the game can open that picture. This
// game schedules no reminders; the kinds below are the frame's vocabulary.

#include <any>
#include <cstdint>
#include <memory>
#include <string>

namespace services {

enum class NOTIFY_TYPE : int32_t {
  NONE = 0,
  DAILY_LOGIN = 1,
  INSTALL_2 = 2,
  INSTALL_4 = 3,
  INSTALL_6 = 4,
};

class NotificationManager {
 public:
  // The data key of the picture id (decimal text).
  static inline const std::string KEY_PICTURE_ID = "picture_id";

  static NotificationManager& inst();

  // Once: listens for taps on notifications.
  void Init();
  void InitControl();
  // A tap, delivered on the main thread by the services hub. The payload is a
  // ThirdSdk::UTNotifyData; the picture id goes to GlobalDef::Picture4NtfyClick.
  void OnNotificationClick(const std::any& obj);

  // Reminder scheduling of the frame; this game schedules none.
  void PresetNotify() {}
  void ResetScheduleDailyFree() {}
  void OnJoinMain() {}

  bool hasInit() const { return _hasInit; }
  // The application was brought up by a tap; never cleared.
  bool FromClick() const { return _fromClick; }

 private:
  bool _hasInit = false;
  bool _fromClick = false;
};

}  // namespace services
