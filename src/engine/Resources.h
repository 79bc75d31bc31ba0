#pragma once
// Resources by path from assets/Resources/, typed and cached. A missing
// resource is a Warning line and a null result. Loaders for media types are
// registered by the layers that own them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Asset.h"

namespace engine {

class Resources {
 public:
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(LoadTyped(typeid(T), path, DataAssetLoader<T>()));
  }
  // Completes in a later frame (never inside the call).
  template <class T>
  static void LoadAsync(const std::string& path, std::function<void(std::shared_ptr<T>)> done) {
    RunNextFrame([path, done = std::move(done)] { done(Load<T>(path)); });
  }
  // Whether a file for the path exists (with any extension a loader knows).
  static bool Exists(const std::string& path);
  // The full file path for a resource path and extension; "" when the path
  // would leave the resources folder.
  static std::string FilePath(const std::string& path, std::string_view extension);
  // Reads a file under the resources folder by resource path, trying the extensions in order.
  static bool ReadFile(const std::string& path, const std::vector<std::string>& extensions, std::string& bytes,
                       std::string* foundFile = nullptr);

  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path)>;
  template <class T>
  static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader) {
    AddLoader(typeid(T), [loader](const std::string& p) { return std::shared_ptr<Asset>(loader(p)); });
  }
  // Runs `job` at the start of the next frame, in order with every other
  // asynchronous completion (the engine's one queue for "a later frame").
  static void RunNextFrame(std::function<void()> job);
  static void UnloadAll();  // drops the cache (tests, content reloads)
  // Drops cached assets that nothing else holds any more; returns how many went.
  static int UnloadUnused();
  // Runs asynchronous completions that are due (called by the engine each frame).
  static void PumpAsync();

  // Loads a data asset file "<path>.json" whose "type" names a registered asset type.
  // Assets that refer to each other in a loop resolve to the same instances and
  // stay loaded for the life of the process, like every cached asset.
  static std::shared_ptr<Asset> LoadDataAsset(const std::string& path, std::string_view expectedType);

 private:
  template <class T>
  static Loader DataAssetLoader() {
    if constexpr (std::is_default_constructible_v<T>)
      return [](const std::string& p) { return LoadDataAsset(p, ""); };
    else
      return nullptr;
  }
  static std::shared_ptr<Asset> LoadTyped(const std::type_info& type, const std::string& path, const Loader& fallback);
  static void AddLoader(const std::type_info& type, Loader loader);
};

// Read-only files shipped with the application (assets/StreamingAssets/).
class StreamingAssets {
 public:
  static bool ReadAllBytes(const std::string& relativePath, std::string& bytes);
  static bool Exists(const std::string& relativePath);
};

}  // namespace engine
