#pragma once
// The gateway's application key and secret: deployment settings, never part
// of the build. Read once per session from the environment variables
// VAVU_GATEWAY_APP_KEY and VAVU_GATEWAY_APP_SECRET or, for any value they
// leave unset, from the settings file "gateway.json" in the persistent data
// folder ({"appKey": "...", "appSecret": "..."}); AliyunUtil keeps them for
// the session. The secret is used only as the signing key: it is never logged, sent or put in an error text.
// A settings file that other users may read is reported with its mode.

#include <string>

namespace remote {

struct GatewayKeys {
  static inline const std::string KEY_ENV{"VAVU_GATEWAY_APP_KEY"};
  static inline const std::string SECRET_ENV{"VAVU_GATEWAY_APP_SECRET"};
  static inline const std::string SETTINGS_FILE{"gateway.json"};

  std::string appKey;
  std::string appSecret;

  // Reads the settings now (empty texts when nothing configures them).
  static GatewayKeys Load();
};

}  // namespace remote
