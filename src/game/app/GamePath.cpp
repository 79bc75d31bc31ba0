/*
 * Works out the remote picture root from the build default, the environment and an override, and
 * keeps it with the other path values. The accessors go through Get, which builds the whole set on
 * first use and returns references into it.
 */
#include "game/app/GamePath.h"

#include <cstdlib>
#include <optional>

#include "BuildConfig.h"
#include "engine/ClassState.h"

namespace app {

namespace {
struct PathValues {
  std::string rmtResRoot;
  std::string imgResRootUrl;
  std::string apiRootUrl;
  std::string nameMyPictureFile;
};
std::optional<PathValues>& Values() {
  static engine::ClassField<std::optional<PathValues>> s_values;
  return s_values.get();
}
std::optional<std::string>& ServerOverride() {
  static engine::ClassField<std::optional<std::string>> s_server;
  return s_server.get();
}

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

const PathValues& Get() {
  auto& v = Values();
  if (!v) v = PathValues{ServerAddress() + GamePath::RMT_RES_PATH, "", "undefine", "mjp"};
  return *v;
}
}  // namespace

const std::string& GamePath::RMT_RES_ROOT() { return Get().rmtResRoot; }
const std::string& GamePath::IMG_RES_ROOT_URL() { return Get().imgResRootUrl; }
const std::string& GamePath::API_ROOT_URL() { return Get().apiRootUrl; }
const std::string& GamePath::NAME_MY_PICTURE_FILE() { return Get().nameMyPictureFile; }

void GamePath::SetRemoteServer(const std::string& address) {
  ServerOverride() = address;
  // Values already built are updated in place; otherwise Get picks up the override when it first
  // builds them.
  if (Values()) Values()->rmtResRoot = ServerAddress() + RMT_RES_PATH;
}

void GamePath::Reset() {
  // This destroys the strings behind references returned earlier, so none may be kept across a
  // reset.
  Values().reset();
  ServerOverride().reset();
}

}  // namespace app
