// The ad configuration reader and the tiers built from what it accepts: any
// document is either refused with a log line or deployed, and the deployed
// scenes can then be loaded, ticked and shown on the simulated network.

#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "game/ads/ADSceneBase.h"
#include "game/ads/ADTrader.h"
#include "game/ads/ADUtil.h"
#include "game/ads/SimAdNetwork.h"
#include "game/app/MainThreadDispatcher.h"

namespace {
void StartAdLayer() {
  Ad::ADUtilInitArgs a;
  a.screenWidth = 1080;
  a.screenHeight = 1920;
  a.screenDpi = 480;
  // A country the shipped document overrides, so the override path runs.
  a.countryCode = "DE";
  a.mainThread = [](std::function<void()> f) { app::MainThreadDispatcher::Shared().Enqueue(std::move(f)); };
  Ad::ADUtil::Init(a);
  Ad::SimAdSettings s;
  s.failRate = 0.3f;
  s.loadDelaySec = 1;
  s.autoCloseSec = 0;
  s.waitEachTick = true;
  Ad::SimAdNetwork::Enable(s);
}

void At(float t) {
  Ad::ADUtil::OnUpdate(t);
  for (int i = 0; i < 8 && app::MainThreadDispatcher::Shared().Drain() > 0;) ++i;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::SharedEngine();
  static const bool started = (StartAdLayer(), true);
  (void)started;
  static float clock = 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ad::ADTrader& trader = *Ad::ADTrader::inst();
  if (!trader.Deploy(text, "fuzz/AdCfg")) return 0;
  for (const Ad::AdSceneInfo& scene : trader.cfgAd().scenes) trader.Load(scene.code);
  for (int step = 0; step < 3; ++step) At(clock += 1.5f);
  for (const Ad::AdSceneInfo& scene : trader.cfgAd().scenes)
    if (trader.IsAvaiable(scene.code)) trader.Show(scene.code);
  At(clock += 1.5f);
  // An empty document clears the tiers, so one input's units do not reach the next.
  trader.Deploy("{}", "fuzz/empty");
  At(clock += 1.5f);
  return 0;
}
