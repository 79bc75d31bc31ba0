// The real boot with the simulated network on: three levels played by the
// bot, and the ads shown checked against the packed document's rules (the
// banner once ready, no interstitial before a level is completed, and
// interstitials at least their group's cool-down apart).

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/ads/ADGroup.h"
#include "game/ads/ADTrader.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/ADUtil.h"
#include "game/ads/AdMonitor.h"
#include "game/ads/SimAdUnit.h"
#include "game/app/Message.h"
#include "game/boot/AdBootstrap.h"
#include "game/runner/AutoPilot.h"
#include "game/screens/UIBannerPlaceHolder.h"
#include "support/UIFixture.h"

namespace {

class AdBootTest : public testing_support::UIGameTest {};

TEST_F(AdBootTest, ThreeLevelsWithSimulatedAdsFollowTheDocumentsRules) {
  engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
  Ad::SimAdSettings sim;
  sim.failRate = 0;
  sim.waitEachTick = true;
  boot::AdBootstrap::EnableSimAds(sim);
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));

  int levelsDone = 0;
  float firstLevelEnd = -1;
  app::Message::AddListener(app::MsgType::FRANK_FINAL, app::EventListener([&](const std::any&) {
                              if (++levelsDone == 1) firstLevelEnd = Ad::ADUtil::Now();
                            }));
  engine::SceneObject* bot = engine::SceneObject::Create("Bot");
  bot->AddComponent<runner::AutoPilot>();
  engine::Scenes::KeepAlive(*bot);

  std::vector<float> itstOpens;
  bool bannerSeen = false;
  int prevItst = 0;
  // Three levels, and a second more for what follows the third.
  int after = 60;
  for (int frame = 0; frame < 60 * 400 && (levelsDone < 3 || after-- > 0); ++frame) {
    Step();
    if (auto u = Ad::ADUnitBase::FetchUnit("admob_banner"))
      bannerSeen |= dynamic_cast<Ad::SimAdUnit&>(*u).bannerVisible();
    if (Ad::AdMonitor::InterstitialShowedCnt() > prevItst) {
      prevItst = Ad::AdMonitor::InterstitialShowedCnt();
      itstOpens.push_back(Ad::ADUtil::Now());
    }
  }
  ASSERT_EQ(levelsDone, 3);
  EXPECT_TRUE(bannerSeen) << "the banner strip went into the placeholder";
  EXPECT_NE(UI::Preload::UIBannerPlaceHolder::inst(), nullptr);
  ASSERT_FALSE(itstOpens.empty()) << "an interstitial showed between levels";
  const int cooldown = Ad::ADGroup::FetchGroup("grp_insert")->info().cooldown;
  EXPECT_GT(itstOpens.front(), firstLevelEnd) << "none before the first completed level";
  EXPECT_GE(itstOpens.front(), 2.0f * cooldown) << "none before twice the cool-down after start";
  for (size_t i = 1; i < itstOpens.size(); ++i) EXPECT_GE(itstOpens[i] - itstOpens[i - 1], cooldown);
  EXPECT_EQ(_log->Count(engine::LogLevel::Exception), 0);
}

}  // namespace
