/*
 * Provides the default hooks for reading, checking and downloading slide pictures. Each hook first
 * turns the local path into a full one through FullPath, where an empty result means the path was
 * refused. The hooks are replaceable fields, so InstallDefaults must run before they are used
 * unless another layer has set them.
 */
#include "game/screens/SlidePictures.h"

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/WebRequest.h"

namespace screens {

bool SlidePictures::IsSafeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  // Two dots are refused anywhere in the name, so "a..b.png" fails as well.
  return name.find("..") == std::string::npos;
}

namespace {
// Local paths are "<folder>/<file>"; both parts are checked so a slide list cannot reach outside.
std::string FullPath(const std::string& localPath) {
  // The split is at the first slash, so "Brief/a/b.png" gives the file part "a/b.png", which the
  // name check refuses.
  size_t slash = localPath.find('/');
  if (slash == std::string::npos) return {};
  std::string folder = localPath.substr(0, slash), file = localPath.substr(slash + 1);
  if (!SlidePictures::IsSafeName(folder) || !SlidePictures::IsSafeName(file)) {
    engine::Log::Warning("@SlidePictures refused path " + localPath);
    return {};
  }
  return engine::Application::persistentDataPath() + "/" + folder + "/" + file;
}
}  // namespace

void SlidePictures::InstallDefaults() {
  fetchLocal = [](const std::string& localPath, TexCallback cb) {
    std::string full = FullPath(localPath);
    std::shared_ptr<engine::Texture> tex;
    if (!full.empty() && std::filesystem::exists(full)) tex = engine::Texture::FromPngFile(full);
    // The callback runs even for a refused or missing file, with a null texture.
    if (cb) cb(tex);
  };
  isCached = [](const std::string& localPath) {
    std::string full = FullPath(localPath);
    return !full.empty() && std::filesystem::exists(full);
  };
  download = [](const std::string& url, const std::string& localPath, BytesCallback cb) {
    std::string full = FullPath(localPath);
    // Here a refused path ends the call without a request or a callback.
    if (full.empty()) return;
    auto req = engine::WebRequest::Get(url);
    req->Send([full, localPath, cb](engine::WebRequest& r) {
      if (!r.error().empty()) {
        engine::Log::Warning("Fail 2 load " + localPath + ": " + r.error());
        return;
      }
      std::filesystem::create_directories(std::filesystem::path(full).parent_path());
      // The temporary stream closes at the end of this statement, so the data is flushed before
      // the callback gets the path.
      std::ofstream(full, std::ios::binary) << r.text();
      if (cb) cb(full, r.text());
    });
  };
}

}  // namespace screens
