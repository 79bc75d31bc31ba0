/*
 * Loads the packed configuration text through the engine's resources; when the asset is missing it
 * logs an error and leaves the caller's string unchanged.
 */
#include "game/ads/RmtCfgDef.h"

#include "engine/Asset.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Ad {

bool RmtCfgDef::ReadAdDefaultCfg(std::string& text) {
  std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(AD_CFG_RESOURCE);
  if (!asset) {
    engine::Log::Error("@RmtCfgDef the ad configuration \"" + AD_CFG_RESOURCE + "\" is missing");
    return false;
  }
  text = asset->text();
  return true;
}

}  // namespace Ad
