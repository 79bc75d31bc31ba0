#include "game/app/GamePath.h"

#include <cstdlib>
#include <optional>

#include "BuildConfig.h"
#include "engine/Context.h"

namespace app {

namespace {
struct PathValues {
  std::string rmtResRoot;
  std::string imgResRootUrl;
  std::string illustrationUrlRoot;
  std::string apiRootUrl;
  std::string nameMyPictureFile;
};
// The session's paths, read from the settings on first use, and the picture
// server's address given by SetRemoteServer.
struct GamePathState {
  std::optional<PathValues> values;
  std::optional<std::string> server;
};
GamePathState& S() { return engine::Context::Current().Get<GamePathState>(); }
std::optional<PathValues>& Values() { return S().values; }
std::optional<std::string>& ServerOverride() { return S().server; }

std::string ServerAddress() {
  std::string address = VAVU_RMT_RES_ROOT_DEFAULT;
  // A variable that is set but empty counts as unset. The override is applied afterwards, so it
  // wins over both other sources.
  if (const char* env = std::getenv(GamePath::RMT_SERVER_ENV.c_str()); env && *env) address = env;
  if (ServerOverride()) address = *ServerOverride();
  // The path is appended with its own leading slash.
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string Env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

PathValues& Get() {
  auto& v = Values();
  if (!v)
    v = PathValues{ServerAddress() + GamePath::RMT_RES_PATH, Env(GamePath::IMG_RES_ROOT_ENV),
                   Env(GamePath::ILLUSTRATION_ROOT_ENV),
                   Env(GamePath::API_ROOT_ENV).empty() ? "undefine" : Env(GamePath::API_ROOT_ENV), "mjp"};
  return *v;
}
}  // namespace

const std::string& GamePath::RMT_RES_ROOT() { return Get().rmtResRoot; }
const std::string& GamePath::IMG_RES_ROOT_URL() { return Get().imgResRootUrl; }
const std::string& GamePath::ILLUSTRATION_URL_ROOT() { return Get().illustrationUrlRoot; }
const std::string& GamePath::API_ROOT_URL() { return Get().apiRootUrl; }
const std::string& GamePath::NAME_MY_PICTURE_FILE() { return Get().nameMyPictureFile; }

void GamePath::SetRemoteServer(const std::string& address) {
  ServerOverride() = address;
  // Values already built are updated in place; otherwise Get picks up the override when it first
  // builds them.
  if (Values()) Values()->rmtResRoot = ServerAddress() + RMT_RES_PATH;
}

void GamePath::SetApiRoot(const std::string& apiRootUrl) { Get().apiRootUrl = apiRootUrl; }

void GamePath::SetDownloadRoots(const std::string& imgResRootUrl, const std::string& illustrationUrlRoot) {
  Get().imgResRootUrl = imgResRootUrl;
  Get().illustrationUrlRoot = illustrationUrlRoot;
}

}  // namespace app
