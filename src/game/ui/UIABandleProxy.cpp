#include "game/ui/UIABandleProxy.h"

#include <algorithm>
#include <cctype>

#include "engine/Bundle.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace ui {

namespace {
// The session's bundle loaders in flight by path, the packed-file reader
// start-up handed over, and whether the ad layer shows the bottom banner.
struct BundleLoadState {
  std::map<std::string, std::unique_ptr<AsyncABLoader>> loaders;
  AsyncABLoader::calleeReadPacked readRawBytes;
  bool useBanner = true;
};
BundleLoadState& S() { return engine::Context::Current().Get<BundleLoadState>(); }
std::map<std::string, std::unique_ptr<AsyncABLoader>>& loaders() { return S().loaders; }
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

UIABandleProxy& UIABandleProxy::inst() { return engine::Context::Current().Get<UIABandleProxy>(); }

AsyncABLoader::calleeReadPacked& AsyncABLoader::calleeReadRawBytes() { return S().readRawBytes; }

bool& ABConfig::USE_BANNER() { return S().useBanner; }

void UIABandleProxy::LoadBandle(
    const std::string& packageName,
    const std::function<void(std::shared_ptr<engine::Bundle>, const std::string&)>& onBandleLoaded) {
  bool sync = std::find(_lstFoceSyncPack.begin(), _lstFoceSyncPack.end(), packageName) != _lstFoceSyncPack.end();
  AsyncABLoader::Load(
      "UI/" + Lower(packageName),
      app::DelegateDef::calleeStrAB2Void(
          [this, onBandleLoaded, packageName](const std::string& path, const std::shared_ptr<engine::Bundle>& ab) {
            if (!onBandleLoaded) return;
            // A bundle that failed to load is still reported, with no bundle
            // and the package asked for, so that its waiters are released.
            if (!ab) {
              onBandleLoaded(nullptr, packageName);
              return;
            }
            std::string abName = path.substr(path.find_last_of('/') + 1);
            onBandleLoaded(ab, AbName2PackName(abName));
          }),
      sync);
}

void UIABandleProxy::AppendSpecialKey(const std::string& pkName) {
  // Needed for names with capitals after the first letter: "MainMenu" is loaded as "mainmenu" and
  // would otherwise come back as "Mainmenu". The first entry for a lower-case name stays.
  _dictAbName2PackName.emplace(Lower(pkName), pkName);
}

void UIABandleProxy::AddFoceSyncPack(const std::string& packName) {
  if (std::find(_lstFoceSyncPack.begin(), _lstFoceSyncPack.end(), packName) == _lstFoceSyncPack.end())
    _lstFoceSyncPack.push_back(packName);
}

std::string UIABandleProxy::AbName2PackName(const std::string& abName) const {
  if (auto it = _dictAbName2PackName.find(abName); it != _dictAbName2PackName.end()) return it->second;
  std::string s = abName;
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

void AsyncABLoader::Load(const std::string& path, const app::DelegateDef::calleeStrAB2Void& onLoaded, bool foceSync) {
  if (auto it = loaders().find(path); it != loaders().end()) {
    // The request joins as it is: the first caller's sync choice holds for all who wait.
    it->second->_calleeComplete.push_back(onLoaded);
    return;
  }
  auto loader = std::make_unique<AsyncABLoader>();
  loader->_pathAB = path;
  loader->_foce2Sync = foceSync;
  loader->_calleeComplete.push_back(onLoaded);
  AsyncABLoader* raw = loader.get();
  // Registered before Start(), because onBytes finds the loader through the map. Start() may
  // finish and free the loader at once, so raw must not be used after it.
  loaders()[path] = std::move(loader);
  raw->Start();
}

bool AsyncABLoader::IsLoading(const std::string& path) { return loaders().count(path) > 0; }
void AsyncABLoader::Start() {
  _state = 1;
  // The bytes may come in a later frame; by then the loader is found again by its path.
  const std::string path = _pathAB;
  auto onBytes = [path](const std::string&, const app::Bytes& bytes) {
    if (auto it = loaders().find(path); it != loaders().end()) it->second->OnBytes(bytes);
  };
  if (const calleeReadPacked& read = calleeReadRawBytes(); read) {
    read(path, app::DelegateDef::calleeStrBytes2Void(onBytes), true);
    return;
  }
  std::string bytes;
  if (!engine::StreamingAssets::ReadAllBytes(path, bytes)) bytes.clear();
  onBytes(path, app::Bytes(bytes.begin(), bytes.end()));
}

void AsyncABLoader::OnBytes(const app::Bytes& bytes) {
  _state = 2;
  if (bytes.empty()) {
    engine::Log::Warning("Fail 2 load " + _pathAB);
    // Failure is delivered too, so the waiting callbacks run and the path is free for another try.
    Deliver(nullptr);
    return;
  }
  std::string data(bytes.begin(), bytes.end());
  // Forcing sync affects only this building step; the bytes themselves may still have come late.
  if (_foce2Sync) {
    Deliver(engine::Bundle::LoadFromMemory(data, _pathAB));
    return;
  }
  // The bundle is built in a later frame; requests for the same path join this one meanwhile.
  std::string path = _pathAB;
  // Captures the path and not this, since the loader may be gone when the build ends.
  engine::Bundle::LoadFromMemoryAsync(std::move(data), _pathAB, [path](std::shared_ptr<engine::Bundle> b) {
    auto it = loaders().find(path);
    if (it == loaders().end()) return;
    it->second->_state = 3;
    it->second->Deliver(std::move(b));
  });
}

// By value: Finish() frees this loader, so nothing the bundle argument refers to may live in it.
void AsyncABLoader::Deliver(std::shared_ptr<engine::Bundle> bundle) {  // NOLINT(performance-unnecessary-value-param)
  // Callbacks and path are moved or copied out first, as Finish() destroys the members. Removing
  // the loader before the calls lets a callback ask for the same path again and get a new loader,
  // instead of joining a list that has already been taken.
  auto callbacks = std::move(_calleeComplete);
  std::string path = _pathAB;
  Finish();  // frees this loader
  for (auto& cb : callbacks)
    if (cb) cb(path, bundle);
}

void AsyncABLoader::Finish() { loaders().erase(_pathAB); }

}  // namespace ui
