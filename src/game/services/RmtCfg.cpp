#include "game/services/RmtCfg.h"

#include <exception>

#include "engine/Asset.h"
#include "engine/Context.h"
#include "engine/Resources.h"
#include "game/services/ThirdSDK.h"

namespace services {

namespace {
RmtCfgState& S() { return engine::Context::Current().Get<RmtCfgState>(); }
}  // namespace

// --- RmtCfgDef ---------------------------------------------------------------

ThirdSdk::ObjectMap& RmtCfgDef::defaultCfg() { return S().defaultCfg; }
std::string& RmtCfgDef::AdCfgDefault() { return S().adCfgDefault; }

std::string RmtCfgDef::ReadAdDefaultCfg() {
  std::shared_ptr<engine::TextAsset> text = engine::Resources::Load<engine::TextAsset>(AD_CFG_RESOURCE);
  return text ? text->text() : std::string();
}

void RmtCfgDef::InitDefault() {
  RmtCfgState& s = S();
  s.adCfgDefault = ReadAdDefaultCfg();
  s.defaultCfg.clear();
  s.defaultCfg[RmtCfgKey::AD_CFG] = s.adCfgDefault;
}

// --- RmtCfg ------------------------------------------------------------------

RmtCfg& RmtCfg::inst() {
  std::shared_ptr<RmtCfg>& made = S().inst;
  if (!made) made = std::make_shared<RmtCfg>();
  return *made;
}

void RmtCfg::InitRmtCfg(const ThirdSdk::ObjectMap* dictDef) {
  ThirdSdk::ThirdSDK& sdk = ThirdSdk::ThirdSDK::inst();
  // A null dictDef skips the defaults only; the fetch and the flag still follow.
  if (dictDef) sdk.SetRemoteConfig(*dictDef);
  sdk.FetchRemoteConfig();
  _hasInit = true;
}

std::string RmtCfg::FormatKey(const std::string& key, bool fixPlatform, bool /*fixCh*/) const {
  // With fixPlatform "Use_Billboard" becomes "and_Use_Billboard"; without it the key is unchanged.
  return std::string(fixPlatform ? "and_" : "") + "" + key;
}

std::optional<std::string> RmtCfg::FetchRmtValue(const std::string& key) const {
  ThirdSdk::ThirdSDK& sdk = ThirdSdk::ThirdSDK::inst();
  std::string platformKey = FormatKey(key, true, false);
  // Presence decides, not content: an empty text under the platform key still hides the bare key.
  if (sdk.HasRemoteConfig(platformKey)) return sdk.GetRemoteConfigValue<std::optional<std::string>>(platformKey);
  return sdk.GetRemoteConfigValue<std::optional<std::string>>(FormatKey(key, false, false));
}

std::string RmtCfg::AdCfgJsonStr() const {
  if (!_hasInit) return "";
  try {
    return FetchRmtValue(RmtCfgKey::AD_CFG).value_or("");
  } catch (const std::exception&) {
    // A bridge that fails to read answers the default, silently.
    return "";
  }
}

bool RmtCfg::UseBillboard() const {
  if (!_hasInit) return RmtCfgDef::USE_BILLBOARD;
  try {
    std::optional<std::string> text = FetchRmtValue(RmtCfgKey::USE_BILLBOARD);
    // The optional is tested first, because an empty one must not be dereferenced.
    return text && *text == "1";
  } catch (const std::exception&) {
    return RmtCfgDef::USE_BILLBOARD;
  }
}

}  // namespace services
