#include "game/remote/GatewayKeys.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace remote {

GatewayKeys GatewayKeys::Load() {
  GatewayKeys keys;
  const std::string file = engine::Application::persistentDataPath() + "/" + SETTINGS_FILE;
  std::string text;
  if (engine::FileExists(file) && engine::ReadWholeFile(file, text)) {
    // The file holds the signing secret: anyone else who can read it can sign as this game.
    if (struct stat st{}; ::stat(file.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0)
      engine::Log::Warning(
          fmt::format("@GatewayKeys {} is readable by other users (mode {:04o}); it holds the "
                      "gateway secret and should be readable by its owner only (chmod 600)",
                      file, st.st_mode & 07777));
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object()) {
      if (j.contains("appKey") && j["appKey"].is_string()) keys.appKey = j["appKey"].get<std::string>();
      if (j.contains("appSecret") && j["appSecret"].is_string()) keys.appSecret = j["appSecret"].get<std::string>();
    } else {
      // Only the file is named: its content may hold the secret.
      engine::Log::Error("@GatewayKeys " + file + " is not a JSON object");
    }
  }
  if (const char* env = std::getenv(KEY_ENV.c_str()); env && *env) keys.appKey = env;
  if (const char* env = std::getenv(SECRET_ENV.c_str()); env && *env) keys.appSecret = env;
  if (keys.appKey.empty() || keys.appSecret.empty())
    engine::Log::Warning("@GatewayKeys no gateway key and secret are configured; signed requests will be refused");
  return keys;
}

}  // namespace remote
