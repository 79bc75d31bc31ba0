// The services start-up chain on the manual clock: ThirdInit's order, the
// Firebase answer before and after the hub is routed through the dispatcher,
// the hand-over to analytics and to the ad layer, failure, deep links.

#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/SceneObject.h"
#include "game/app/Message.h"
#include "game/app/VelMainThreadDispatcher.h"
#include "game/services/AnalysticsCacher.h"
#include "game/services/AnalysticsUtil.h"
#include "game/services/IDFAOutpost.h"
#include "game/services/ProcrastinateThirdIniter.h"
#include "game/services/ThirdEvent.h"
#include "game/services/ThirdInit.h"

using services::AnalysticsCacher;
using services::AnalysticsUtil;
using services::ProcrastinateThirdIniter;
using services::ThirdInit;
using ThirdSdk::THIRD_EVENT_TYPE;
using ThirdSdk::ThirdEvent;

namespace {

class StartupChainTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    bridge = &AttachBridge();
    ThirdInit::calleeInitAd() = [this] { order.push_back("InitAd"); };
    ThirdInit::calleeAppStart() = [this] { order.push_back("AppStart"); };
    busListener = app::EventListener([this](const std::any&) { order.push_back("bus"); });
    app::Message::AddListener(app::MsgType::LOBBY_THIRD_INIT_COMPLETE, busListener);
    boot = engine::SceneObject::Create("Boot");
    boot->AddComponent<app::VelMainThreadDispatcher>();
    thirdInit = boot->AddComponent<ThirdInit>();
  }
  services_test::RecordingBridge* bridge = nullptr;
  engine::SceneObject* boot = nullptr;
  ThirdInit* thirdInit = nullptr;
  app::EventListener busListener;
  std::vector<std::string> order;
};

TEST_F(StartupChainTest, FirebaseAnswerThroughTheDispatcherReachesAnalyticsAndTheAdLayer) {
  Step();  // start steps: the hub now delivers through the dispatcher
  EXPECT_EQ(ThirdInit::inst(), thirdInit);
  ASSERT_TRUE(ThirdEvent::inst().HasMainThread());
  thirdInit->Init();
  EXPECT_TRUE(thirdInit->hasInit());
  EXPECT_FALSE(AnalysticsUtil::IsReady());

  OneStepPerPump();
  Pump();  // the deep-link SDK's start
  Pump();  // InitSdk(Firebase): the answer waits for the dispatcher
  EXPECT_FALSE(thirdInit->hasComplete());
  EXPECT_TRUE(order.empty());
  Step();  // the dispatcher delivers the answer
  EXPECT_TRUE(_log->Contains("OnFirebaseInitComplete and now try to LoginAnonymous"));
  EXPECT_TRUE(thirdInit->hasComplete());
  EXPECT_TRUE(AnalysticsUtil::IsReady());
  EXPECT_EQ(order, (std::vector<std::string>{"bus", "InitAd", "AppStart"}));
  // The analytics event raised before readiness was cached and is replayed
  // on the pipeline, after the log subscription queued earlier.
  EXPECT_TRUE(bridge->sent.empty());
  EXPECT_EQ(AnalysticsCacher::inst().CacheCount(), 1u);
  Pump();
  Pump();
  EXPECT_EQ(bridge->SentNames(), (std::vector<std::string>{"FIREBASE_INIT_COMPLETE"}));
  EXPECT_FALSE(bridge->sent[0].params.has_value());

  // A second Init starts nothing further.
  thirdInit->Init();
  EXPECT_EQ(ThirdEvent::inst().ListenerCount(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE), 1u);
  EXPECT_EQ(app::CodePipeline::PendingCount(), 0u);

  // Engine errors go to the crash reports once the log is subscribed; warnings do not.
  engine::Log::Warning("just a warning");
  engine::Log::Error("a real error");
  EXPECT_EQ(bridge->crashReports, (std::vector<std::string>{"a real error"}));
}

TEST_F(StartupChainTest, FirebaseAnswerBeforeTheHubIsRoutedIsHandledInsideTheRaisingStep) {
  // Init before the start steps: no main-thread callback is stored yet, so the
  // Firebase answer is delivered inside the pipeline step that raises it.
  thirdInit->Init();
  Pump();
  EXPECT_TRUE(thirdInit->hasComplete());
  EXPECT_EQ(order, (std::vector<std::string>{"bus", "InitAd", "AppStart"}));
  // The cached event is replayed in the same pump, which has budget left.
  EXPECT_EQ(bridge->SentNames(), (std::vector<std::string>{"FIREBASE_INIT_COMPLETE"}));
}

TEST_F(StartupChainTest, FailureStillStartsTheAdLayerOnceAndAnalyticsKeepsCaching) {
  thirdInit->Init();
  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_FAILURE);
  EXPECT_TRUE(thirdInit->hasComplete());
  EXPECT_EQ(order, (std::vector<std::string>{"bus", "InitAd", "AppStart"}));
  AnalysticsUtil::CollectEvent("level_up");
  EXPECT_EQ(AnalysticsCacher::inst().CacheCount(), 1u);
  EXPECT_TRUE(bridge->sent.empty());

  // A late success readies analytics but does not start the ad layer again.
  Pump();
  EXPECT_EQ(order.size(), 3u);
  EXPECT_TRUE(AnalysticsUtil::IsReady());
  EXPECT_EQ(bridge->SentNames(), (std::vector<std::string>{"level_up", "FIREBASE_INIT_COMPLETE"}));
}

TEST_F(StartupChainTest, LoginSuccessSetsTheUserAndReports) {
  thirdInit->Init();
  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FIREBASE_LOGIN_SUCCESS);
  EXPECT_EQ(AnalysticsUtil::uid(), "");
  EXPECT_EQ(AnalysticsCacher::inst().CacheCount(), 1u);
}

TEST_F(StartupChainTest, FacebookDeepLinks) {
  thirdInit->Init();
  ProcrastinateThirdIniter& deferred = ProcrastinateThirdIniter::inst();
  EXPECT_EQ(deferred.cntUTMChecked(), 0);
  // Empty and non-string payloads count and send nothing.
  for (const std::any& payload : {std::any(), std::any(std::string()), std::any(42), std::any("c string")})
    ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FB_DEEP_LINK_URL, payload);
  EXPECT_EQ(deferred.cntUTMChecked(), 4);
  EXPECT_EQ(AnalysticsCacher::inst().CacheCount(), 0u);

  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FB_DEEP_LINK_URL, std::string("fb123://campaign/summer?src=x"));
  EXPECT_EQ(deferred.cntUTMChecked(), 5);
  EXPECT_EQ(deferred.deepLinkFB(), "campaign/summer?src=x");
  EXPECT_TRUE(_log->Contains("FROM_AD campaign/summer?src=x "));
  Pump();  // Firebase readies analytics; the cache is replayed
  ASSERT_EQ(bridge->SentNames(), (std::vector<std::string>{"from_ad", "FIREBASE_INIT_COMPLETE"}));
  EXPECT_EQ(services_test::Param<std::string>(bridge->sent[0], "source"), "campaign/summer?src=x");
}

TEST(DeepLinkFormat, RemovesTheSchemeUpToTheFirstSeparator) {
  struct Case {
    const char* url;
    const char* formatted;
  } cases[] = {
      {"fb123://open", "open"}, {"a://b://c", "b://c"}, {"no scheme here", "no scheme here"}, {"://", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ProcrastinateThirdIniter::FormatDLinkUrl(c.url), c.formatted) << c.url;
}

TEST_F(StartupChainTest, ThePermissionAnswerRunsOnlyAStoredCallback) {
  int completed = 0;
  services::IDFAOutpost::inst().Init(app::DelegateDef::calleeVoid([&] { ++completed; }));
  EXPECT_EQ(completed, 1);
  services::IDFAOutpost::inst().OnIDFAPermissionReqComplete(std::any(false));
  Pump();
  EXPECT_EQ(completed, 1);
}

}  // namespace
