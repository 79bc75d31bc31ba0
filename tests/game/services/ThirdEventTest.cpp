// The services hub and the facade's local answers: delivery inside the send
// or through the main-thread dispatcher, events from other threads, the
// listener rules, and the events the facade raises by itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "ServicesFixture.h"
#include "engine/SceneObject.h"
#include "game/app/Core.h"
#include "game/app/VelMainThreadDispatcher.h"
#include "game/services/ThirdEvent.h"
#include "game/services/ThirdSDK.h"

using ThirdSdk::THIRD_EVENT_TYPE;
using ThirdSdk::THIRD_SDK_TYPE;
using ThirdSdk::ThirdEvent;
using ThirdSdk::ThirdEventListener;
using ThirdSdk::ThirdSDK;

namespace {

// Counter's listeners share one total and one last payload, so a test that listens to two kinds
// reads their sum in delivered.
class ThirdEventTest : public services_test::ServicesTest {
 protected:
  // The dispatcher behaviour of the boot scene, started, and the hub routed through it.
  void RouteThroughDispatcher() {
    // The step in between lets the behaviour start before the hub is given Enqueue. From then on a
    // sent event waits in the dispatcher, and a test must call Step before it can see the
    // delivery.
    engine::SceneObject::Create("Dispatcher")->AddComponent<app::VelMainThreadDispatcher>();
    Step();
    ThirdSDK::inst().InitEvent(&app::VelMainThreadDispatcher::Enqueue);
  }
  // Counts deliveries of one kind and keeps the last payload.
  ThirdEventListener Counter(THIRD_EVENT_TYPE type) {
    // Two calls give two distinct listeners even though the lambda is the same. The listener is
    // returned so that a test can add or remove that very one again.
    ThirdEventListener l([this](const std::any& p) {
      ++delivered;
      last = p;
    });
    ThirdSDK::inst().AddListener(type, l);
    return l;
  }
  int delivered = 0;
  std::any last;
};

TEST_F(ThirdEventTest, DeliversInsideTheSendUntilAMainThreadCallbackIsStored) {
  Counter(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE);
  // No callback is stored yet, so the count is already 1 when the send returns.
  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE);
  EXPECT_EQ(delivered, 1);

  RouteThroughDispatcher();
  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE);
  EXPECT_EQ(delivered, 1) << "deferred to the next dispatcher step";
  Step();
  EXPECT_EQ(delivered, 2);

  // The first callback stays: a second one is never used.
  int secondUsed = 0;
  // This callback counts itself before it runs the action at once. Had it replaced the first,
  // secondUsed would be 1 after the next send.
  ThirdEvent::inst().Init([&](std::function<void()> action) {
    ++secondUsed;
    action();
  });
  ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE);
  Step();
  EXPECT_EQ(secondUsed, 0);
  EXPECT_EQ(delivered, 3);
}

TEST_F(ThirdEventTest, EventsRaisedOnAnotherThreadRunOnTheMainThread) {
  // The listener asks Core which thread it runs on, so a Core has to exist before the event is
  // delivered.
  engine::SceneObject::Create("Core")->AddComponent<app::Core>();
  RouteThroughDispatcher();
  bool onMain = false;
  std::string payload;
  ThirdSDK::inst().AddListener(THIRD_EVENT_TYPE::TET_FB_DEEP_LINK_URL, ThirdEventListener([&](const std::any& p) {
                                 onMain = app::Core::inst()->IsMainThread();
                                 payload = std::any_cast<std::string>(p);
                               }));
  // The payload is built as a std::string because the listener casts to exactly that type; a plain
  // literal would make std::any_cast throw.
  std::thread native(
      [] { ThirdEvent::inst().SendEvent(THIRD_EVENT_TYPE::TET_FB_DEEP_LINK_URL, std::string("app://link")); });
  // Joining first means the send has finished, so an empty payload shows that the event was queued
  // and not merely late. It also keeps the two threads from touching payload at the same time.
  native.join();
  EXPECT_TRUE(payload.empty());
  Step();
  EXPECT_TRUE(onMain);
  EXPECT_EQ(payload, "app://link");
}

TEST_F(ThirdEventTest, NativeThreadsReachTheHubOfTheRunningEngineOnly) {
  RouteThroughDispatcher();
  Counter(THIRD_EVENT_TYPE::TET_FB_DEEP_LINK_URL);
  RestartEngine();
  ThirdEvent& fresh = ThirdEvent::inst();
  EXPECT_FALSE(fresh.HasMainThread());
  EXPECT_EQ(fresh.ListenerCount(THIRD_EVENT_TYPE::TET_FB_DEEP_LINK_URL), 0u);
  const ThirdEvent* seen = nullptr;
  std::thread([&] { seen = &ThirdEvent::inst(); }).join();
  EXPECT_EQ(seen, &fresh);
}

TEST_F(ThirdEventTest, AListenerIsRegisteredOnceAndAKindGoesWithItsLastListener) {
  ThirdEvent& hub = ThirdEvent::inst();
  auto type = THIRD_EVENT_TYPE::TET_NOTIFICATIONS_CLICK;
  ThirdEventListener a = Counter(type);
  // Adding a again changes nothing: the count below is 2 and not 3, and one send delivers twice.
  hub.AddListener(type, a);
  ThirdEventListener b = Counter(type);
  EXPECT_EQ(hub.ListenerCount(type), 2u);
  hub.SendEvent(type);
  EXPECT_EQ(delivered, 2);
  // One removal is enough for a, although it was added twice; b alone keeps the kind alive.
  hub.RemoveListener(type, a);
  EXPECT_TRUE(hub.HasListeners(type));
  hub.RemoveListener(type, b);
  EXPECT_FALSE(hub.HasListeners(type));
  // A kind without listeners drops the event.
  hub.SendEvent(type);
  EXPECT_EQ(delivered, 2);
}

TEST_F(ThirdEventTest, TheFacadeRaisesOnlyTheStartUpEvents) {
  // The hub is not routed through a dispatcher here, so what the facade raises is counted before
  // its call returns.
  Counter(THIRD_EVENT_TYPE::TET_FIREBASE_INIT_COMPLETE);
  ThirdSDK& sdk = ThirdSDK::inst();
  for (auto type : {THIRD_SDK_TYPE::TST_FACEBOOK, THIRD_SDK_TYPE::TST_UTNOTIFICATIONS, THIRD_SDK_TYPE::TST_TENJIN})
    sdk.InitSdk(type, nullptr);
  EXPECT_EQ(delivered, 0);
  sdk.InitSdk(THIRD_SDK_TYPE::TST_FIREBASE, nullptr);
  EXPECT_EQ(delivered, 1);
  // Init raises the same event as the Firebase start, which takes the count from 1 to 2.
  sdk.Init(nullptr);
  EXPECT_EQ(delivered, 2);
  EXPECT_FALSE(last.has_value());

  // This second listener adds to the same total, so the permission answer makes it 3 and replaces
  // the empty payload with false.
  Counter(THIRD_EVENT_TYPE::TET_IDFA_PERMISSION_REQ_COMPLETE);
  sdk.RequestIDFAPermission();
  EXPECT_EQ(delivered, 3);
  EXPECT_EQ(std::any_cast<bool>(last), false);
}

TEST_F(ThirdEventTest, LocalAnswersOfTheFacade) {
  ThirdSDK& sdk = ThirdSDK::inst();
  EXPECT_FALSE(sdk.HasLoggedin());
  EXPECT_EQ(sdk.GetUserId(), "");
  EXPECT_FALSE(sdk.HasRemoteConfig("Use_Billboard"));
  // A key that is not there gives the empty value of the requested type: nullopt for an optional,
  // 0 for an int.
  EXPECT_EQ(sdk.GetRemoteConfigValue<std::optional<std::string>>("Use_Billboard"), std::nullopt);
  EXPECT_EQ(sdk.GetRemoteConfigValue<int>("Use_Billboard"), 0);
  EXPECT_EQ(sdk.GetCurCountryCode(), "");
  EXPECT_EQ(sdk.GetStandDpi(), 160);
  EXPECT_EQ(sdk.GetCutoutSize(), 0);
  EXPECT_FALSE(sdk.IsFirebaseAvaliable());
  std::vector<bool> saved;
  // Both forms of saving report success before they return, which is why saved can be compared
  // without a step.
  sdk.SaveDataToFirestore("doc", "key", ThirdSdk::FireStoreData(ThirdSdk::FIRESTORE_DATA_TYPE::FSDT_INCREMENT, 1), true,
                          [&](bool ok) { saved.push_back(ok); });
  sdk.SaveDataToFirestore("doc", {}, false, [&](bool ok) { saved.push_back(ok); });
  EXPECT_EQ(saved, (std::vector<bool>{true, true}));
  // Once in use, the facade cannot be swapped for a bridge.
  EXPECT_FALSE(ThirdSDK::Attach(std::make_unique<services_test::RecordingBridge>()));
  EXPECT_TRUE(_log->Contains("@ThirdSDK attach refused: the facade is already in use", engine::LogLevel::Warning));
}

// The territory is the part after an underscore or hyphen, without encoding or modifier and in
// capitals. A script such as Hant is passed over, and the digits of es-419 give an empty result,
// as does a locale with no territory.
TEST_F(ThirdEventTest, TheFixedCountryIsTheLocaleTerritory) {
  struct Case {
    const char* locale;
    const char* country;
  } cases[] = {{"ms_MY.UTF-8", "MY"},
               {"en_us", "US"},
               {"zh-Hant-TW", "TW"},
               {"sr_RS@latin", "RS"},
               {"es-419", ""},
               {"C", ""},
               {"", ""},
               {"fr", ""}};
  for (const Case& c : cases) EXPECT_EQ(ThirdSDK::TerritoryOfLocale(c.locale), c.country) << c.locale;

  const char* old = std::getenv("LC_ALL");
  // The value is copied because setenv may invalidate the text that getenv pointed to; old is
  // later tested for null only.
  std::string saved = old ? old : "";
  setenv("LC_ALL", "ms_MY.UTF-8", 1);
  EXPECT_EQ(ThirdSDK::inst().GetCurFixedCountryCode(), "MY");
  // The environment belongs to the whole process, so it is put back for later tests. A variable
  // that was unset is removed again, not left as an empty string.
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
