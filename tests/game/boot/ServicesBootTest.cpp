// The real boot scene with the services layer: the chain starts once the hub
// goes through the dispatcher, reaches the ad layer's start, the window stack's
// screen names land in the analytics file, and the Malay rule of the language
// default hears the locale's country.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Application.h"
#include "game/ads/AdAgent.h"
#include "game/localisation/LangueModel.h"
#include "game/services/AnalysticsUtil.h"
#include "game/services/LocalAnalyticsSink.h"
#include "game/services/ThirdInit.h"
#include "support/LocaleGuard.h"
#include "support/UIFixture.h"

namespace {

using testing_support::LocaleGuard;

using ServicesBootTest = testing_support::UIGameTest;

TEST_F(ServicesBootTest, BootDeploysTheAdLayerAndReportsScreensToAnalytics) {
  // A language of its own is unknown, so the country decides: Malaysia.
  LocaleGuard malaysia("xx_MY.UTF-8");

  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  services::ThirdInit* thirdInit = services::ThirdInit::inst();
  ASSERT_NE(thirdInit, nullptr);
  EXPECT_FALSE(thirdInit->hasInit()) << "the chain waits for the first frame's updates";
  for (int i = 0; i < 120 && !(thirdInit->hasComplete() && services::AnalysticsUtil::IsReady()); ++i) Step();
  EXPECT_TRUE(thirdInit->hasComplete());
  // The end of the chain deploys the ad layer.
  ASSERT_NE(Ad::AdAgent::inst(), nullptr);
  EXPECT_TRUE(Ad::AdAgent::inst()->hasInit());
  EXPECT_EQ(localisation::LangueModel::inst().langueCode, "ms");
  Step(90);  // the game scene and the first level's screen

  std::vector<std::string> screens, events;
  std::ifstream in(engine::Application::persistentDataPath() + "/" + ThirdSdk::LocalAnalyticsSink::FILE_NAME);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    if (j.contains("screen")) screens.push_back(j["screen"]);
    if (j.contains("event")) events.push_back(j["event"]);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"FIREBASE_INIT_COMPLETE"}));
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(screens[0], "WIN_PRELOAD");
  EXPECT_EQ(screens.back(), "WIN_MAIN");
}

}  // namespace
