// Remote configuration (key precedence, the "1"-only rule, defaults), taps on
// local notifications, and the device utilities: reachability with its
// notice, and the support mail's text.

#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "game/app/GlobalDef.h"
#include "game/localisation/GameText.h"
#include "game/services/EmailTool.h"
#include "game/services/NetworkUtil.h"
#include "game/services/NotificationManager.h"
#include "game/services/RmtCfg.h"
#include "game/services/ThirdEvent.h"
#include "game/ui/WindowManager.h"

using services::RmtCfg;
using ThirdSdk::THIRD_EVENT_TYPE;

namespace {

using ConfigTest = services_test::ServicesTest;

TEST_F(ConfigTest, FormatKeyAddsThePlatformPrefixOnly) {
  RmtCfg& cfg = RmtCfg::inst();
  // The first flag decides whether the prefix is added; changing the second makes no difference to
  // the key.
  EXPECT_EQ(cfg.FormatKey("Ad_Cfg_V1", true, true), "and_Ad_Cfg_V1");
  EXPECT_EQ(cfg.FormatKey("Ad_Cfg_V1", true, false), "and_Ad_Cfg_V1");
  EXPECT_EQ(cfg.FormatKey("Ad_Cfg_V1", false, true), "Ad_Cfg_V1");
}

TEST_F(ConfigTest, AccessorsReadThePlatformKeyFirstAndFallBackToDefaults) {
  auto& bridge = AttachBridge();
  // The two billboard keys disagree on purpose, so the answer shows which was read. The ad
  // configuration exists only under its bare key.
  bridge.remote = {{"and_Use_Billboard", "1"}, {"Use_Billboard", "0"}, {"Ad_Cfg_V1", "{\"a\":1}"}};
  RmtCfg& cfg = RmtCfg::inst();
  // Not initialised: defaults, whatever the service holds.
  EXPECT_FALSE(cfg.UseBillboard());
  EXPECT_EQ(cfg.AdCfgJsonStr(), "");

  ThirdSdk::ObjectMap defaults{{"Ad_Cfg_V1", std::string("{}")}};
  // Initialising hands the defaults to the bridge and starts one fetch. From here on the accessors
  // ask the bridge.
  cfg.InitRmtCfg(&defaults);
  EXPECT_TRUE(cfg.hasInit());
  EXPECT_EQ(bridge.fetchCount, 1);
  ASSERT_TRUE(bridge.remoteDefaults);
  EXPECT_EQ(bridge.remoteDefaults->count("Ad_Cfg_V1"), 1u);

  EXPECT_TRUE(cfg.UseBillboard()) << "the platform key wins";
  EXPECT_EQ(cfg.AdCfgJsonStr(), "{\"a\":1}") << "the bare key when no platform key exists";

  // Only the exact text "1" turns the flag on: "true" and " 1" do not, so nothing is trimmed or
  // converted. A platform key holding "0" still beats a bare key holding "1".
  struct Case {
    std::map<std::string, std::string> remote;
    bool useBillboard;
  } cases[] = {{{{"Use_Billboard", "true"}}, false},
               {{{"Use_Billboard", "1"}}, true},
               {{{"and_Use_Billboard", "0"}, {"Use_Billboard", "1"}}, false},
               {{{"Use_Billboard", " 1"}}, false},
               {{}, false}};
  for (const Case& c : cases) {
    // Swapping the values between calls works because the accessor reads the bridge each time and
    // keeps no earlier answer.
    bridge.remote = c.remote;
    EXPECT_EQ(cfg.UseBillboard(), c.useBillboard) << (c.remote.empty() ? "" : c.remote.begin()->second);
  }
  // The last case left the remote values empty. The result is the accessor's own empty default,
  // not the "{}" registered above, because this bridge only records the defaults and does not
  // answer from them.
  EXPECT_EQ(cfg.AdCfgJsonStr(), "");

  // A bridge that fails to read answers the defaults, silently.
  bridge.remote = {{"Use_Billboard", "1"}};
  // The bridge still reports that the key exists and throws only when its text is read, so the
  // failure happens in the middle of the lookup.
  bridge.throwOnRemoteRead = true;
  EXPECT_FALSE(cfg.UseBillboard());
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
}

TEST_F(ConfigTest, InitDefaultRegistersTheAdConfigurationResource) {
  services::RmtCfgDef::InitDefault();
  EXPECT_EQ(services::RmtCfgDef::AdCfgDefault(), services::RmtCfgDef::ReadAdDefaultCfg());
  ASSERT_EQ(services::RmtCfgDef::defaultCfg().size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(services::RmtCfgDef::defaultCfg().at("Ad_Cfg_V1")),
            services::RmtCfgDef::AdCfgDefault());
}

using NotificationTest = services_test::ServicesTest;

TEST_F(NotificationTest, TapsSetTheFlagAndThePictureId) {
  auto& manager = services::NotificationManager::inst();
  manager.Init();
  manager.Init();
  EXPECT_EQ(ThirdSdk::ThirdEvent::inst().ListenerCount(THIRD_EVENT_TYPE::TET_NOTIFICATIONS_CLICK), 1u);
  auto tap = [](const std::any& payload) {
    ThirdSdk::ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_NOTIFICATIONS_CLICK, payload);
  };

  tap(std::any());
  tap(std::string("42"));
  EXPECT_FALSE(manager.FromClick());
  EXPECT_TRUE(_log->Contains("OnNotificationClick Fire No Data"));

  tap(ThirdSdk::UTNotifyData(7, {{"other", "x"}}));
  EXPECT_TRUE(manager.FromClick());
  EXPECT_TRUE(_log->Contains("OnNotificationClick Fire 7"));
  EXPECT_EQ(app::GlobalDef::Picture4NtfyClick(), -1);

  tap(ThirdSdk::UTNotifyData(8, {{"picture_id", "42"}}));
  EXPECT_EQ(app::GlobalDef::Picture4NtfyClick(), 42);
  EXPECT_TRUE(_log->Contains("OnNotificationClick Fire With Content 42"));

  // A picture id that is not decimal keeps the last one.
  for (const char* bad : {"4x2", "", "99999999999", "-"}) {
    tap(ThirdSdk::UTNotifyData(9, {{"picture_id", bad}}));
    EXPECT_EQ(app::GlobalDef::Picture4NtfyClick(), 42) << bad;
  }
  EXPECT_TRUE(_log->Contains("@NotificationManager picture_id is not a decimal id: \"4x2\"", engine::LogLevel::Error));
}

class DeviceTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The confirmation window, registered here only to see what it is opened with.
    ui::WindowType confirm{"Confirm", typeid(void), [this](const ui::WindowArgs& args) -> ui::WindowExtend* {
                             confirmArgs.push_back(args);
                             return nullptr;
                           }};
    ui::WindowManager::Register(ui::WindowId::CONFIRM, "Preload", ui::BinderType{}, ui::SkinType{}, confirm, false);
  }
  void SetReachability(services::NetworkReachability r) {
    services::NetworkUtil::calleeReachability() = [r] { return r; };
  }
  std::vector<ui::WindowArgs> confirmArgs;
};

TEST_F(DeviceTest, NetworkNoticeOnlyWhenAskedAndUnreachable) {
  using services::NetworkReachability;
  using services::NetworkUtil;
  SetReachability(NetworkReachability::NotReachable);
  // Asked quietly, the check answers false and opens nothing; the same check with true opens one
  // notice.
  EXPECT_FALSE(NetworkUtil::IsNetworkAvaiable(false));
  EXPECT_TRUE(confirmArgs.empty());
  EXPECT_FALSE(NetworkUtil::IsNetworkAvaiable(true));
  ASSERT_EQ(confirmArgs.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(confirmArgs[0][0]), localisation::GameText::TIPS_22());
  EXPECT_EQ(std::any_cast<std::string>(confirmArgs[0][1]), "");

  // The cached answer is separate from the live one and changes only after UpdateCache, which the
  // loop calls for each kind of connection.
  EXPECT_FALSE(NetworkUtil::IsAvaiableCache());
  for (auto r :
       {NetworkReachability::ReachableViaCarrierDataNetwork, NetworkReachability::ReachableViaLocalAreaNetwork}) {
    SetReachability(r);
    EXPECT_TRUE(NetworkUtil::IsNetworkAvaiable(true));
    NetworkUtil::UpdateCache();
    EXPECT_TRUE(NetworkUtil::IsAvaiableCache());
  }
  // The count is still the one from the unreachable check, so asking for a notice while connected
  // opens none.
  EXPECT_EQ(confirmArgs.size(), 1u);
}

TEST_F(DeviceTest, SupportMailText) {
  using services::EmailTool;
  std::vector<std::string> opened;
  EmailTool::calleeOpenUrl() = [&](const std::string& url) { opened.push_back(url); };
  EmailTool::SendEmailCross("help@example.com", "Vavu Run", "a+b & c=d\nline");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "mailto:help@example.com?subject=Vavu%20Run&body=a%2Bb%20%26%20c%3Dd%0Aline");
  EXPECT_EQ(EmailTool::EscapeForMail("é-_.*~"), "%C3%A9-_.*%7E");

  EXPECT_EQ(EmailTool::EmailSubject().rfind("Vavuvirarudo Run V0.1.0 ", 0), 0u);
  std::string body = EmailTool::EmailBody();
  size_t at = 0;
  for (const char* label :
       {"\nApp version=", "\nDevice type=", "\nDevice model=", "\nDevice os=", "\nDevice id=", "\nScreen="}) {
    size_t found = body.find(label, at);
    ASSERT_NE(found, std::string::npos) << label;
    EXPECT_TRUE(at == 0 ? found == 0 : found > at) << label;
    at = found + 1;
  }
  EXPECT_NE(body.find("*", body.find("\nScreen=")), std::string::npos);
}

}  // namespace
