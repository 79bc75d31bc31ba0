#include "engine/Resources.h"

#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/FileUtil.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Settings.h"

namespace engine {

using json = nlohmann::json;

namespace {
struct Key {
  std::type_index type;
  std::string path;
  bool operator<(const Key& o) const { return type < o.type || (type == o.type && path < o.path); }
};
struct ResourcesState {
  std::unordered_map<std::type_index, Resources::Loader> loaders;
  std::map<Key, std::shared_ptr<Asset>> cache;
  std::vector<std::function<void()>> async;
};
// The loaders by type, the loaded assets by type and path and the loads
// waiting to finish, in the engine's context.
ResourcesState& state() { return Context::Current().Get<ResourcesState>(); }
}  // namespace

std::string Resources::FilePath(const std::string& path, std::string_view extension) {
  if (!IsSafeRelativePath(path)) return "";
  return Application::assetsPath() + "/Resources/" + path + std::string(extension);
}

bool Resources::ReadFile(const std::string& path, const std::vector<std::string>& extensions, std::string& bytes,
                         std::string* foundFile) {
  VAVU_CHECK(IsSafeRelativePath(path),
             fmt::format("Resources: refused path '{}' (it would leave the resources folder)", path), false);
  for (auto& ext : extensions) {
    const std::string file = FilePath(path, ext);
    if (FileExists(file) && ReadWholeFile(file, bytes)) {
      if (foundFile) *foundFile = file;
      return true;
    }
  }
  return false;
}

bool Resources::Exists(const std::string& path) {
  for (const char* ext : {".json", ".txt", ".xml", ".bytes", ".png", ".jpg", ".wav", ""})
    if (FileExists(FilePath(path, ext))) return true;
  return false;
}

void Resources::AddLoader(const std::type_info& type, Loader loader) {
  state().loaders[std::type_index(type)] = std::move(loader);
}

// Failures are not cached, so a missing asset is searched for and warned about again on each
// request.
std::shared_ptr<Asset> Resources::LoadTyped(const std::type_info& type, const std::string& path,
                                            const Loader& fallback) {
  auto& st = state();
  auto loaderIt = st.loaders.find(std::type_index(type));
  // Data assets share one cache entry per path whatever type they are asked as.
  const Key key{loaderIt != st.loaders.end() ? std::type_index(type) : std::type_index(typeid(Asset)), path};
  if (auto it = st.cache.find(key); it != st.cache.end()) return it->second;
  std::shared_ptr<Asset> asset;
  if (loaderIt != st.loaders.end())
    asset = loaderIt->second(path);
  else if (fallback)
    asset = fallback(path);
  if (!asset) {
    Log::Warning(fmt::format("Resources: '{}' not found", path));
    return nullptr;
  }
  asset->SetResourcePath(path);
  // Fills in a name only when the loader left it empty, using the part after the last slash:
  // "ui/icons/coin" becomes "coin".
  if (asset->name.empty()) {
    const size_t slash = path.rfind('/');
    asset->name = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  st.cache[key] = asset;
  return asset;
}

// A "type" in the file wins over expectedType, which serves only when that key is absent or not
// text.
std::shared_ptr<Asset> Resources::LoadDataAsset(const std::string& path, std::string_view expectedType) {
  std::string text, file;
  if (!ReadFile(path, {".json", ".asset"}, text, &file)) return nullptr;
  json j;
  if (!ParseJsonText(text, file, j)) return nullptr;
  if (!j.is_object()) {
    Log::Error(fmt::format("{}: a data asset should be a record", file));
    return nullptr;
  }
  // An absent key gives the fallback silently; a value that is not text is logged and gives the
  // fallback too.
  auto textMember = [&](const char* key, std::string fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) Log::Error(fmt::format("{}: /{}: should be a text", file, key));
    return it->is_string() ? it->get<std::string>() : fallback;
  };
  std::string type = textMember("type", std::string(expectedType));
  auto asset = Registry::MakeAsset(type);
  if (!asset) {
    Log::Error(fmt::format("{}: unknown asset type '{}'", file, type));
    return nullptr;
  }
  std::shared_ptr<Asset> shared(std::move(asset));
  shared->SetResourcePath(path);
  const size_t slash = path.rfind('/');
  shared->name = textMember("name", slash == std::string::npos ? path : path.substr(slash + 1));
  // Cached before its fields are read, so assets that refer to each other
  // (a buff chain that loops) resolve to the same instance.
  state().cache[Key{std::type_index(typeid(Asset)), path}] = shared;
  // Settings is given the address of j, so j has to stay alive and unmoved while s is in use.
  Settings s(reinterpret_cast<const Settings::Node*>(&j), file, "", nullptr);
  // These two keys were taken straight from the JSON above, so they are marked here to keep them
  // out of the unread keys reported below.
  s.MarkRead("type");
  s.MarkRead("name");
  try {
    shared->ReadSettings(s);
  } catch (const std::exception& e) {
    s.Error(e.what());
    // The asset keeps whatever was read before the exception, and stays cached in that state.
    return shared;  // the keys after the fault were never reached; they are not unknown
  }
  for (auto& k : s.UnreadKeys()) s.Error(fmt::format("{} has no setting '{}'", type, k));
  return shared;
}

void Resources::RunNextFrame(std::function<void()> job) { state().async.push_back(std::move(job)); }

void Resources::PumpAsync() {
  // Takes the list out before running it, so a job that calls RunNextFrame queues for the next
  // pump and cannot invalidate this loop.
  auto jobs = std::move(state().async);
  state().async.clear();
  for (auto& j : jobs) j();
}

void Resources::UnloadAll() { state().cache.clear(); }
int Resources::UnloadUnused() {
  auto& cache = state().cache;
  int dropped = 0;
  // An asset let go may have been the last holder of another one, so repeat
  // until a pass drops nothing.
  for (bool again = true; again;) {
    again = false;
    for (auto it = cache.begin(); it != cache.end();)
      if (it->second.use_count() == 1) {
        it = cache.erase(it);
        ++dropped;
        again = true;
      } else {
        ++it;
      }
  }
  return dropped;
}

bool StreamingAssets::ReadAllBytes(const std::string& relativePath, std::string& bytes) {
  VAVU_CHECK(IsSafeRelativePath(relativePath), fmt::format("StreamingAssets: refused path '{}'", relativePath), false);
  return ReadWholeFile(Application::streamingAssetsPath() + "/" + relativePath, bytes);
}

// A refused path simply counts as absent here, with no log line, unlike ReadAllBytes.
bool StreamingAssets::Exists(const std::string& relativePath) {
  return IsSafeRelativePath(relativePath) && FileExists(Application::streamingAssetsPath() + "/" + relativePath);
}

}  // namespace engine
