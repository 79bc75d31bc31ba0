#include "game/remote/APICache.h"

#include <openssl/evp.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Context.h"
#include "game/app/GamePath.h"
#include "game/remote/RodidoAssetUtil.h"

namespace remote {

namespace {
// The one cache of the session, made on first use.
struct APICacheState {
  std::shared_ptr<APICache> inst;
};
APICacheState& S() { return engine::Context::Current().Get<APICacheState>(); }
}  // namespace

APICache& APICache::inst() {
  std::shared_ptr<APICache>& cache = S().inst;
  if (!cache) cache = std::make_shared<APICache>();
  return *cache;
}

std::string APICache::Url2LocalPath(const std::string& url) {
  if (auto it = _dictFileNameCache.find(url); it != _dictFileNameCache.end()) return it->second;
  // The digest keeps any address, however odd, inside the cache folder.
  if (_root.empty()) _root = CacheRoot();
  std::string path = RodidoAssetUtil::Combine(_root, Md5Sum(url) + ".bmp");
  _dictFileNameCache.emplace(url, path);
  return path;
}

std::string APICache::CacheRoot() {
  std::string folder = app::GamePath::DATA_DIR;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return engine::Application::MovedFromDataFolder(engine::Application::cachePath(), folder);
}

std::string APICache::Md5Sum(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  // MD5 sets size to 16, and the high half of each byte comes first: 0x3F becomes "3f".
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

bool APICache::HasKey(const std::string& url) {
  std::error_code ec;
  // With an error code passed in, a failed file query yields false instead of throwing.
  return std::filesystem::is_regular_file(Url2LocalPath(url), ec);
}

std::string APICache::GetString(const std::string& url) {
  if (auto it = _dictApiCache.find(url); it != _dictApiCache.end()) return it->second;
  if (!HasKey(url)) return {};
  return RodidoAssetUtil::ReadFromLocal(Url2LocalPath(url), true);
}

void APICache::SetString(const std::string& url, const std::string& content) {
  _dictApiCache[url] = content;
  RodidoAssetUtil::Save2Local(Url2LocalPath(url), content, true);
}

}  // namespace remote
