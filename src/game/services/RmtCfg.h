#pragma once
// Remote configuration: a few values the service side may override by key.
// A platform variant of a key ("and_" + key) wins over the bare key, and every
// accessor falls back to its built-in default while remote configuration is
// not initialised or when a value is missing or malformed.

#include <memory>
#include <optional>
#include <string>

#include "game/services/RmtDef.h"
#include "game/services/ThirdSdkTypes.h"

namespace services {

class RmtCfg;

// The session's remote configuration: the defaults handed to the service, the
// ad configuration's default text, and the one reader, made on first use.
struct RmtCfgState {
  ThirdSdk::ObjectMap defaultCfg;
  std::string adCfgDefault;
  std::shared_ptr<RmtCfg> inst;
};

// The built-in defaults handed to the service.
class RmtCfgDef {
 public:
  static constexpr bool USE_BILLBOARD = false;
  // The resource carrying the ad configuration document.
  static inline const std::string AD_CFG_RESOURCE = "cfg/AdCfg";

  // Start-up: reads the ad configuration text and registers it as the
  // default of RmtCfgKey::AD_CFG.
  static void InitDefault();
  // The text of the resource "cfg/AdCfg"; "" (after the resource loader's
  // warning) when the resource is missing.
  static std::string ReadAdDefaultCfg();

  static ThirdSdk::ObjectMap& defaultCfg();
  static std::string& AdCfgDefault();
};

class RmtCfg {
 public:
  static RmtCfg& inst();

  // Hands the defaults to the service (when given), asks it to fetch, and
  // from then on the accessors read the service.
  void InitRmtCfg(const ThirdSdk::ObjectMap* dictDef);
  bool hasInit() const { return _hasInit; }

  // "{platform}{channel}{key}": the platform prefix is "and_" with
  // fixPlatform, otherwise ""; no channel prefix exists, so fixCh changes nothing.
  std::string FormatKey(const std::string& key, bool fixPlatform, bool fixCh) const;
  // The service's text under the platform key if it has one there, otherwise
  // under the bare key; none when it has neither.
  std::optional<std::string> FetchRmtValue(const std::string& key) const;

  // The ad configuration text; "" by default and when the service holds none.
  std::string AdCfgJsonStr() const;
  // True exactly when the service's text is "1".
  bool UseBillboard() const;

 private:
  bool _hasInit = false;
};

}  // namespace services
