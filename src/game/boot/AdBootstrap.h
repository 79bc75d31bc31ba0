#pragma once
// Starts the ad layer with the boot scene and wires it to the screens: the
// banner placeholder's hooks, the interstitial between levels and, with the
// simulated network on, the full-screen banner holder. Until the services
// start-up chain takes over, the ad layer starts here with its logging
// defaults (no country, no analytics collector).

#include <any>

#include "engine/Component.h"
#include "game/ads/SimAdNetwork.h"

namespace boot {

class AdBootstrap final : public engine::Behaviour {
 public:
  // Turns the simulated network on for this engine; call before the boot scene loads.
  static void EnableSimAds(const Ad::SimAdSettings& settings);
  // Whether this engine runs the simulated network.
  static bool simAds();

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnLevelEnd(const std::any& arg);

  bool _bannerAsked = false;
  bool _rootOpened = false;
};

// Registers the ad layer's behaviours and this one.
void RegisterAdBootTypes();

}  // namespace boot
