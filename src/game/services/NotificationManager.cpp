#include "game/services/NotificationManager.h"

#include <charconv>
#include <string>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/app/GlobalDef.h"
#include "game/services/ServiceLog.h"
#include "game/services/ThirdSDK.h"

namespace services {

namespace {
// The one notification handler of the session, made on first use.
struct NotificationManagerState {
  std::shared_ptr<NotificationManager> inst;
};
NotificationManagerState& S() { return engine::Context::Current().Get<NotificationManagerState>(); }
}  // namespace

NotificationManager& NotificationManager::inst() {
  std::shared_ptr<NotificationManager>& made = S().inst;
  if (!made) made = std::make_shared<NotificationManager>();
  return *made;
}

void NotificationManager::Init() {
  // InitControl has no guard of its own; without this one a second Init would add the listener
  // again.
  if (_hasInit) return;
  _hasInit = true;
  InitControl();
}

void NotificationManager::InitControl() {
  ThirdSdk::ThirdSDK::inst().AddListener(ThirdSdk::THIRD_EVENT_TYPE::TET_NOTIFICATIONS_CLICK,
                                         ThirdSdk::ThirdEventListener(this, &NotificationManager::OnNotificationClick));
}

void NotificationManager::OnNotificationClick(const std::any& obj) {
  const ThirdSdk::UTNotifyData* data = std::any_cast<ThirdSdk::UTNotifyData>(&obj);
  if (data == nullptr) {
    ServiceLog::Log("OnNotificationClick Fire No Data");
    return;
  }
  _fromClick = true;
  ServiceLog::Log("OnNotificationClick Fire " + std::to_string(data->Id()));
  auto it = data->Data().find(KEY_PICTURE_ID);
  if (it == data->Data().end()) return;
  // The scheduler always writes a decimal id; anything else is refused with an
  // error line and the last picture id is kept.
  const std::string& text = it->second;
  int32_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  VAVU_CHECK(ec == std::errc() && end == text.data() + text.size() && !text.empty(),
             "@NotificationManager picture_id is not a decimal id: \"" + text + "\"");
  app::GlobalDef::Picture4NtfyClick() = id;
  ServiceLog::Log("OnNotificationClick Fire With Content " + text);
}

}  // namespace services
