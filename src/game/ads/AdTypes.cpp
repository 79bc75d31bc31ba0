/*
 * Ties behaviour classes to the strings scene data uses for them; a string must stay as it is when
 * its class is renamed, or existing data stops matching.
 */
#include "game/ads/AdTypes.h"

#include "engine/Registry.h"
#include "game/ads/AdAgent.h"
#include "game/ads/AdCamera.h"
#include "game/ads/ApplovinListenter.h"
#include "game/ads/FBNativeAd.h"

namespace Ad {

void RegisterAdTypes() {
  engine::Registry::RegisterComponent<AdAgent>("AdAgent");
  engine::Registry::RegisterComponent<AdCamera>("AdCamera");
  engine::Registry::RegisterComponent<FBNativeAd>("FBNativeAd");
  engine::Registry::RegisterComponent<FBNativeBannerHolder>("FBNativeBannerHolder");
  engine::Registry::RegisterComponent<ApplovinListenter>("ApplovinListenter");
}

}  // namespace Ad
