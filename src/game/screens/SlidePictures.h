#pragma once
// Where the slide show's pictures come from: the local cache folders under
// the persistent data folder and downloads into them. The remote-picture
// layer takes these over; until then local files are read directly and
// downloads go through the engine's web requests.

#include <functional>
#include <memory>
#include <string>

#include "engine/ClassState.h"

namespace engine {
class Texture;
}

namespace screens {

struct SlidePictures {
  using TexCallback = std::function<void(std::shared_ptr<engine::Texture>)>;
  using BytesCallback = std::function<void(const std::string& path, const std::string& bytes)>;

  // Reads a local picture, e.g. "Brief/<name>"; null when missing.
  static inline engine::ClassField<std::function<void(const std::string& localPath, TexCallback)>> fetchLocal;
  static inline engine::ClassField<std::function<bool(const std::string& localPath)>> isCached;
  static inline engine::ClassField<
      std::function<void(const std::string& url, const std::string& localPath, BytesCallback)>>
      download;

  // A file name from a slide list is safe when it cannot leave its folder.
  static bool IsSafeName(const std::string& name);
  static void InstallDefaults();
};

}  // namespace screens
