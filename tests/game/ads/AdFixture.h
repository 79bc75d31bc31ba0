#pragma once
// The ad layer on a manual ad clock with simulated units: the clock is set
// by hand, reports from the simulated network's worker come back through
// the main-thread dispatcher, which the fixture drains like a frame would.

#include <string>
#include <vector>

#include "game/ads/ADGroup.h"
#include "game/ads/ADTrader.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/ADUtil.h"
#include "game/ads/SimAdNetwork.h"
#include "game/ads/SimAdUnit.h"
#include "game/app/MainThreadDispatcher.h"
#include "support/EngineFixture.h"

namespace ads_test {

struct Collected {
  std::string evt, unit, reason, scene, group;
  double loadSec;
  std::string source;
  int64_t game = 0;
  int32_t adType = 0, paidType = 0;
  double paidValue = 0;
};

class AdTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::MainThreadDispatcher::Shared().Clear();
    Ad::ADUtilInitArgs a;
    a.screenWidth = 1080;
    a.screenHeight = 1920;
    a.screenDpi = 480;
    a.mainThread = [](std::function<void()> f) { app::MainThreadDispatcher::Shared().Enqueue(std::move(f)); };
    a.collect = Ad::ADExternalHandleDef::calleeCollectAD(
        [this](const std::string& evt, const std::string& source, const std::string& unit, const std::string& reason,
               double loadSec, int64_t game, int64_t, int64_t, const std::string& scene, const std::string& group,
               int32_t adType, int32_t paidType, double paidValue) {
          events.push_back({evt, unit, reason, scene, group, loadSec, source, game, adType, paidType, paidValue});
        });
    Ad::ADUtil::Init(a);
  }
  void TearDown() override {
    Ad::SimAdNetwork::Disable();
    app::MainThreadDispatcher::Shared().Clear();
    EngineTest::TearDown();
  }

  // Simulated units that report after `delay` seconds, every load failing with `failRate`.
  void Sim(float failRate = 0, float delay = 1, std::map<std::string, float> byUnit = {}) {
    Ad::SimAdSettings s;
    s.failRate = failRate;
    s.failRateByUnit = std::move(byUnit);
    s.loadDelaySec = delay;
    s.autoCloseSec = 0;
    s.waitEachTick = true;
    Ad::SimAdNetwork::Enable(s);
  }
  bool Deploy(const std::string& json) { return Ad::ADTrader::inst()->Deploy(json, "test/AdCfg"); }
  // Sets the ad clock, lets the worker report what is due and runs what it posted.
  void At(float t) {
    Ad::ADUtil::OnUpdate(t);
    for (int i = 0; i < 8 && app::MainThreadDispatcher::Shared().Drain() > 0;) ++i;
  }
  static Ad::ADUnitBase& U(const std::string& code) { return *Ad::ADUnitBase::FetchUnit(code); }
  static Ad::ADGroup& G(const std::string& code) { return *Ad::ADGroup::FetchGroup(code); }
  static Ad::SimAdUnit& S(const std::string& code) { return dynamic_cast<Ad::SimAdUnit&>(U(code)); }
  // The last event of this name, or an empty record.
  Collected Last(const std::string& evt) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->evt == evt) return *it;
    return {};
  }
  int Count(const std::string& evt, const std::string& unit = "") const {
    int n = 0;
    for (auto& e : events) n += e.evt == evt && (unit.empty() || e.unit == unit);
    return n;
  }

  std::vector<Collected> events;
};

// A document from unit lines ("code:format:platform:weight:reqcd"), group
// lines ("code:cooldown:unit,unit") and scene lines ("code:group/policy/weight,...").
std::string Doc(const std::vector<std::string>& units, const std::vector<std::string>& groups,
                const std::vector<std::string>& scenes, const std::string& extra = "");

}  // namespace ads_test
